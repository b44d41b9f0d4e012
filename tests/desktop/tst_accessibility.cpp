// What a screen reader gets from the window: every control reachable from
// the window through Qt's accessibility, with a name and the role it plays.
#include "AccessibilityBridge.h"
#include "frmuMain.h"

#include "Accessibility.h"
#include "Form.h"
#include "Memo.h"
#include "StatusBar.h"
#include "StringGrid.h"

#include <QAccessible>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// Each test starts with a new TfrmMain, finds its controls by object name with findChild, and asks
// QAccessible for the interfaces of the same widgets. findReachable and namesBelow walk the tree
// of those interfaces, so a test can tell a control that merely has an interface from one that can
// be reached from the window. The later tests block input with TDisabledWindow and check what the
// interfaces refuse and announce meanwhile. Roles are declared as a metatype here so that a test
// table can hold them in a column.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {
// Walks the accessible tree from the window's interface down, as a screen
// reader does, looking for the interface of the given object.
QAccessibleInterface *findReachable(QAccessibleInterface *from, const QObject *target)
{
    // Depth first, the starting interface included, so from must not be null. An interface with no
    // object behind it returns null here and cannot match a control.
    if (from->object() == target)
        return from;
    // child() may return null for an index, and such a child is skipped rather than ending the
    // search.
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface *child = from->child(i))
            if (QAccessibleInterface *found = findReachable(child, target))
                return found;
    return nullptr;
}

// Lists each name ahead of the names below it. The name of the starting interface is left out, so
// a caller sees only what its descendants say.
QStringList namesBelow(QAccessibleInterface *from)
{
    QStringList names;
    for (int i = 0; i < from->childCount(); ++i)
        if (QAccessibleInterface *child = from->child(i))
            names << child->text(QAccessible::Name) << namesBelow(child);
    return names;
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the installation is done before any window here asks
    // for an interface. Qt keeps an interface once it has made one for an object.
    void initTestCase() { installAccessibility(); }

    // Runs before every test function and every data row, so no text or blocked state carries over
    // from one to the next. If the wait fails, the test function is not run.
    void init()
    {
        window = std::make_unique<TfrmMain>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Without this the old window would outlive the making of the next one, because init() builds
    // the new window before the assignment deletes the old.
    void cleanup() { window.reset(); }

    void everyControlIsReachableAndNamed_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");

        QTest::newRow("pattern") << "edRegEx"
                                 << "RegEx" << QAccessible::EditableText;
        QTest::newRow("subject") << "meSubject"
                                 << "Subject" << QAccessible::EditableText;
        QTest::newRow("result grid") << "sgMatchResult"
                                     << "Match result" << QAccessible::Table;
        QTest::newRow("status bar") << "sbStatus"
                                    << "Status" << QAccessible::StatusBar;
        // Option boxes and buttons are named by their captions, less the
        // mnemonic's ampersand.
        QTest::newRow("Extended") << "chbExtended"
                                  << "Extended" << QAccessible::CheckBox;
        // The object name and the caption differ in case, and findChild compares names exactly.
        QTest::newRow("CaseLess") << "chbCaseless"
                                  << "CaseLess" << QAccessible::CheckBox;
        QTest::newRow("MultiLine") << "chbMultiLine"
                                   << "MultiLine" << QAccessible::CheckBox;
        QTest::newRow("SingleLine") << "chbSingleLine"
                                    << "SingleLine" << QAccessible::CheckBox;
        QTest::newRow("Anchored") << "chbAnchored"
                                  << "Anchored" << QAccessible::CheckBox;
        QTest::newRow("Ungreedy") << "chbUngreedy"
                                  << "Ungreedy" << QAccessible::CheckBox;
        QTest::newRow("Match") << "btnMatch"
                               << "Match" << QAccessible::Button;
        QTest::newRow("Again") << "btnAgain"
                               << "Again" << QAccessible::Button;
        QTest::newRow("Escape") << "btnEscape"
                                << "Escape" << QAccessible::Button;
    }

    void everyControlIsReachableAndNamed()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);

        auto *control = window->findChild<QWidget *>(objectName);
        QVERIFY(control);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window.get());
        QVERIFY(root);
        QAccessibleInterface *iface = findReachable(root, control);
        QVERIFY2(iface, "not reachable from the window's accessible tree");
        // The walk and the direct query must end at the very same interface, so that what is
        // checked on one holds for the other.
        QVERIFY(iface == QAccessible::queryAccessibleInterface(control));
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->role(), role);
        QVERIFY(!iface->state().invisible);
    }

    // Announced as an application window with its title, not as a filler.
    void windowIsAnApplicationWindow()
    {
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window.get());
        QVERIFY(root);
        QCOMPARE(root->role(), QAccessible::Window);
        // The window is made without arguments and so takes the default build, kBuild24, which
        // gives the version in this title.
        QCOMPARE(root->text(QAccessible::Name), QStringLiteral("Quenlow (ver 24.0)"));
        QVERIFY(root->childCount() > 0);
    }

    void describedControlsSayWhatTheyHold_data()
    {
        QTest::addColumn<QString>("objectName");
        QTest::newRow("pattern") << "edRegEx";
        QTest::newRow("subject") << "meSubject";
        QTest::newRow("result grid") << "sgMatchResult";
        QTest::newRow("status bar") << "sbStatus";
    }

    // A description beyond the name itself, not merely the tooltip repeated.
    void describedControlsSayWhatTheyHold()
    {
        QFETCH(QString, objectName);
        auto *control = window->findChild<QWidget *>(objectName);
        QVERIFY(control);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface);
        const QString description = iface->text(QAccessible::Description);
        // Being longer than the name rules out both an empty description and the name repeated:
        // for "Status", six characters are not enough.
        QVERIFY2(description.size() > iface->text(QAccessible::Name).size(), qPrintable(description));
        // Qt falls back on the tooltip when a widget has no accessible description, so equality
        // would mean that none was set.
        QVERIFY(description != control->toolTip());
    }

    // The status bar is named "Status"; what it says must still reach a
    // screen reader, as the text of a control inside it.
    void statusTextIsReadBelowTheStatusBar()
    {
        auto *pattern = window->findChild<QLineEdit *>(QStringLiteral("edRegEx"));
        auto *subject = window->findChild<TMemo *>(QStringLiteral("meSubject"));
        auto *match = window->findChild<QPushButton *>(QStringLiteral("btnMatch"));
        auto *status = window->findChild<TStatusBar *>(QStringLiteral("sbStatus"));
        QVERIFY(pattern && subject && match && status);
        QTest::keyClicks(pattern, QStringLiteral("b+"));
        subject->SetText(QStringLiteral("abbc"));
        QTest::mouseClick(match, Qt::LeftButton);
        // "b+" finds "bb" in "abbc". The comparison is retried for a while, so the status text
        // need not be there as soon as the click returns.
        QTRY_COMPARE(status->SimpleText(), QStringLiteral("Match"));

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(status);
        QVERIFY(iface);
        // contains() compares whole names, so a longer text with "Match" in it would not pass.
        QVERIFY2(namesBelow(iface).contains(QStringLiteral("Match")), qPrintable(namesBelow(iface).join(u'|')));
    }

    // A screen reader walks down from the window; what it reaches there
    // changes nothing while the window takes no input.
    void controlsReachedFromTheWindowRefuseChangesWhileItIsBlocked()
    {
        auto *pattern = window->findChild<QLineEdit *>(QStringLiteral("edRegEx"));
        auto *subject = window->findChild<TMemo *>(QStringLiteral("meSubject"));
        auto *grid = window->findChild<TStringGrid *>(QStringLiteral("sgMatchResult"));
        QVERIFY(pattern && subject && grid);
        pattern->setText(QStringLiteral("b."));
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window.get());
        QAccessibleInterface *patternIface = findReachable(root, pattern);
        QAccessibleInterface *subjectIface = findReachable(root, subject);
        QAccessibleInterface *gridIface = findReachable(root, grid);
        QVERIFY(patternIface && subjectIface && gridIface);
        QVERIFY(patternIface->editableTextInterface() && subjectIface->editableTextInterface());
        QAccessibleInterface *cell = nullptr;
        // Stops at the first child whose role is Cell; children with other roles are passed over.
        for (int i = 0; i < gridIface->childCount() && !cell; ++i)
            if (QAccessibleInterface *child = gridIface->child(i); child && child->role() == QAccessible::Cell)
                cell = child;
        QVERIFY(cell);
        {
            // The interfaces were fetched before the block, so the refusal has to happen at the
            // moment of the edit, not at the lookup. The block ends with this scope.
            TDisabledWindow blocked(window.get());
            QVERIFY(root->state().disabled);
            // An accepted edit would turn "b." into "ZZb.".
            patternIface->editableTextInterface()->insertText(0, QStringLiteral("ZZ"));
            subjectIface->editableTextInterface()->insertText(0, QStringLiteral("ZZ"));
            cell->setText(QAccessible::Value, QStringLiteral("ZZ"));
            QCOMPARE(pattern->text(), QStringLiteral("b."));
            QCOMPARE(subject->Text(), QString());
            QCOMPARE(grid->Cell(0, 1), QString());
        }
        QVERIFY(!root->state().disabled);
        // The same interface takes the same edit once the block is gone, which shows that the
        // block caused the refusal and not a read-only interface.
        subjectIface->editableTextInterface()->insertText(0, QStringLiteral("ZZ"));
        QCOMPARE(subject->Text(), QStringLiteral("ZZ"));
    }

    // A cell of the result grid, which has no object of its own, refuses a
    // new text while the window takes no input however a screen reader
    // reached it: by its index, through a point on it, or through the focus.
    void gridCellsReachedAnyWayRefuseChangesWhileBlocked_data()
    {
        QTest::addColumn<QString>("through");
        QTest::newRow("an index") << "index";
        QTest::newRow("a point") << "point";
        QTest::newRow("the focus") << "focus";
    }
    void gridCellsReachedAnyWayRefuseChangesWhileBlocked()
    {
        QFETCH(QString, through);
        auto *grid = window->findChild<TStringGrid *>(QStringLiteral("sgMatchResult"));
        QVERIFY(grid);
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window.get());
        QAccessibleInterface *gridIface = findReachable(root, grid);
        QVERIFY(gridIface && gridIface->tableInterface());
        // The first cell below the header row.
        QAccessibleInterface *byIndex = gridIface->tableInterface()->cellAt(0, 0);
        QVERIFY(byIndex);
        QAccessibleInterface *cell = byIndex;
        if (through == "point") {
            const QPoint centre = byIndex->rect().center();
            cell = gridIface->childAt(centre.x(), centre.y());
        } else if (through == "focus") {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
            grid->setFocus();
            grid->setCurrentCell(0, 0);
            cell = gridIface->focusChild();
        }
        QVERIFY(cell);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->rect(), byIndex->rect());
        {
            TDisabledWindow blocked(window.get());
            cell->setText(QAccessible::Value, QStringLiteral("ZZ"));
            QCOMPARE(grid->Cell(0, 1), QString());
        }
        cell->setText(QAccessible::Value, QStringLiteral("ZZ"));
        QCOMPARE(grid->Cell(0, 1), QStringLiteral("ZZ"));
    }

    // What the window announces for a run of nested calls, worked out
    // without an accessibility bridge: a change only when the window stops
    // or starts taking input, not for every call.
    void blockedStateIsAnnouncedWhenItChanges_data()
    {
        QTest::addColumn<QString>("calls");
        QTest::addColumn<QString>("announced");
        QTest::newRow("one box") << "disable enable"
                                 << "no input, input";
        // The first disable and the last enable change the state; the two calls between them leave
        // the window blocked and announce nothing.
        QTest::newRow("a box inside a box") << "disable disable enable enable"
                                            << "no input, input";
        // An enable with nothing to undo must not be saved up. If it were counted, the disable
        // after it would only cancel it and go unannounced.
        QTest::newRow("an enable too many") << "enable disable enable"
                                            << "no input, input";
        QTest::newRow("a second box after the first") << "disable enable enable disable"
                                                      << "no input, input, no input";
        // One of two blocks is still open at the end, so no "input" follows.
        QTest::newRow("still blocked") << "disable disable enable"
                                       << "no input";
    }
    void blockedStateIsAnnouncedWhenItChanges()
    {
        QFETCH(QString, calls);
        TInputNesting input;
        QStringList announced;
        // Set() returns true only when the call changed the state, and Enabled() then gives the
        // new one.
        for (const QString &call : calls.split(' '))
            if (input.Set(call == "enable"))
                announced << (input.Enabled() ? "input" : "no input");
        QTEST(announced.join(", "), "announced");
    }

    // The window's change to disabled and back is announced, so that a
    // screen reader need not ask.
    void blockedWindowAnnouncesItsState()
    {
        // The update handler is a plain function pointer, so the lambda can capture nothing and
        // reaches its data through statics. They outlive the call, hence the clearing and the
        // fresh assignment.
        static QList<bool> disabledStates;
        disabledStates.clear();
        static const QObject *watched = nullptr;
        watched = window.get();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            // The type is tested before the cast, which is valid only for a state change event.
            // changedStates() tells which states changed, not their new values, so the value is
            // read from the interface.
            if (event->object() == watched && event->type() == QAccessible::StateChanged
                && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().disabled)
                disabledStates << event->accessibleInterface()->state().disabled;
        });
        if (!accessibilityBridgeUp()) {
            // QSKIP returns from the function, so the handler has to be removed first.
            QAccessible::installUpdateHandler(nullptr);
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        }
        {
            // Leaving the scope destroys inner before outer. Four calls thus give two
            // announcements: disabled when outer begins, enabled when it ends.
            TDisabledWindow outer(window.get());
            TDisabledWindow inner(window.get());
        }
        // Removed before the comparison, which returns on failure and would otherwise leave the
        // handler installed for whatever runs next.
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        QCOMPARE(disabledStates, (QList<bool>{true, false}));
    }

    // Qt says the main window is active again when a menu's window takes
    // the keyboard; an item announced before that would be followed by the
    // window's title, as if the menu had closed.
    void keyboardMenuAnnouncesItsItemAfterTheWindow()
    {
        static QStringList heard;
        heard.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent *event) {
            QAccessibleInterface *iface = event->accessibleInterface();
            if (!iface)
                return;
            if (event->type() == QAccessible::Focus)
                heard << QStringLiteral("focus: ") + iface->text(QAccessible::Name);
            else if (event->type() == QAccessible::StateChanged
                     && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().active
                     && iface->role() == QAccessible::Window)
                heard << QStringLiteral("window: ") + iface->text(QAccessible::Name);
        });
        if (!accessibilityBridgeUp()) {
            QAccessible::installUpdateHandler(nullptr);
            QSKIP("this platform has no accessibility bridge, so no events are sent");
        }
        window->activateWindow();
        auto *box = window->findChild<QWidget *>(QStringLiteral("chbAnchored"));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        heard.clear();
        QTest::keyClick(box, Qt::Key_F10, Qt::ShiftModifier);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        // On X11 the menu's window takes the keyboard a moment after it shows.
        QTRY_VERIFY(menu->activeAction() && heard.contains(QStringLiteral("window: Quenlow (ver 24.0)")));
        const QStringList opening = heard;
        menu->close();
        QAccessible::installUpdateHandler(nullptr);
        QAccessible::setActive(false);
        QCOMPARE(opening, (QStringList{"window: Quenlow (ver 24.0)", "focus: Font Change..."}));
    }

private:
    // Owns the window and, through it, the controls; pointers and interfaces taken from it are
    // good only until cleanup().
    std::unique_ptr<TfrmMain> window;
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
