// What sets the three deliverables apart. Everything else is one program.
#pragma once

#include "CharTables.h"
#include "StringGrid.h"

enum class TEscapeTabOrder {
    Last,         // after Match and Again
    AfterPattern, // directly after the pattern box
};

struct TBuildVariant {
    double Version; // shown in the caption
    TEscapeTabOrder EscapeOrder;
    TCharTableKind Tables;    // PCRE's character tables
    TCellPlacement GridCells; // where the grid draws its cell texts
};

inline constexpr TBuildVariant kBuild24{24.0, TEscapeTabOrder::Last, TCharTableKind::CLocale, TCellPlacement::Themed};
inline constexpr TBuildVariant kBuild23{23.0, TEscapeTabOrder::AfterPattern, TCharTableKind::CLocale,
                                        TCellPlacement::Themed};
inline constexpr TBuildVariant kBuild22{22.0, TEscapeTabOrder::AfterPattern, TCharTableKind::Latin1Unicode,
                                        TCellPlacement::Plain};
