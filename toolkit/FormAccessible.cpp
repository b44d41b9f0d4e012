#include "FormAccessible.h"

#include "Form.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <map>

namespace {

bool takesNoInput(const QObject *object)
{
    if (!object || !object->isWidgetType())
        return false;
    const auto *form = qobject_cast<const TForm *>(static_cast<const QWidget *>(object)->window());
    return form && !form->Enabled();
}

// Qt gives a plain top-level widget the role of a client area ("filler" to
// AT-SPI); a screen reader announces an application window, with its title,
// only for the Window role ("frame"). A window that takes no input says so
// as a disabled window does, though its controls still look enabled.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TForm *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (takesNoInput(object()))
            s.disabled = true;
        return s;
    }

    void doAction(const QString &actionName) override
    {
        if (!takesNoInput(object()))
            QAccessibleWidget::doAction(actionName);
    }
};

// Qt's own interface for a control, passed through but for the requests
// that would change the control while its window takes no input. Qt's
// classes for its controls are not public, so they are reached through
// Qt's cache, where Qt keeps its interface as well and deletes it when the
// program ends.
//
// A part of a control that has no object of its own, a cell of the result
// grid, gets a guard too: Qt's interface for a cell sets the cell's text and
// selects it. Qt deletes its parts and makes new ones as the control's
// content changes, so a part's guard holds the part's index and asks the
// control for the part each time. Qt's cache owns these guards, as it owns
// Qt's parts.
class TGuardedAccessible : public QAccessibleInterface,
                           public QAccessibleActionInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface,
                           public QAccessibleValueInterface,
                           public QAccessibleTableInterface
{
public:
    explicit TGuardedAccessible(QAccessibleInterface *control) : FControl(control), FObject(control->object()) {}
    TGuardedAccessible(QAccessibleInterface *control, int part)
        : FControl(control),
          FObject(control->object()),
          FPart(part)
    {
    }

    // QAccessibleInterface
    bool isValid() const override
    {
        if (!FObject || !FControl->isValid())
            return false;
        if (FPart < 0)
            return true;
        const QAccessibleInterface *part = FPart < FControl->childCount() ? inner() : nullptr;
        return part && part->isValid();
    }
    QObject *object() const override { return FPart < 0 ? FObject.data() : nullptr; }
    QWindow *window() const override { return inner()->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return inner()->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return guarded(inner()->focusChild()); }
    QAccessibleInterface *childAt(int x, int y) const override { return guarded(inner()->childAt(x, y)); }
    QAccessibleInterface *parent() const override { return inner()->parent(); }
    QAccessibleInterface *child(int index) const override { return guarded(inner()->child(index)); }
    int childCount() const override { return inner()->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Qt's grid would take a guard handed to it for a cell of its own.
        if (const auto *part = dynamic_cast<const TGuardedAccessible *>(child); part && part->FPart >= 0)
            return part->FControl == FControl && FPart < 0 ? part->FPart : -1;
        return inner()->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return inner()->text(t); }
    void setText(QAccessible::Text t, const QString &text) override
    {
        if (open())
            inner()->setText(t, text);
    }
    QRect rect() const override { return inner()->rect(); }
    QAccessible::Role role() const override { return inner()->role(); }
    QAccessible::State state() const override { return inner()->state(); }
    QColor foregroundColor() const override { return inner()->foregroundColor(); }
    QColor backgroundColor() const override { return inner()->backgroundColor(); }
    void virtual_hook(int id, void *data) override { inner()->virtual_hook(id, data); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        void *passed = inner()->interface_cast(type);
        if (!passed)
            return nullptr;
        switch (type) {
        case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface *>(this);
        case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface: return static_cast<QAccessibleEditableTextInterface *>(this);
        case QAccessible::ValueInterface: return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TableInterface: return static_cast<QAccessibleTableInterface *>(this);
        default: return passed;
        }
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return action()->actionNames(); }
    QString localizedActionName(const QString &name) const override { return action()->localizedActionName(name); }
    QString localizedActionDescription(const QString &name) const override
    {
        return action()->localizedActionDescription(name);
    }
    void doAction(const QString &actionName) override
    {
        if (open())
            action()->doAction(actionName);
    }
    QStringList keyBindingsForAction(const QString &actionName) const override
    {
        return action()->keyBindingsForAction(actionName);
    }

    // QAccessibleTextInterface
    void selection(int index, int *start, int *end) const override { textInterface()->selection(index, start, end); }
    int selectionCount() const override { return textInterface()->selectionCount(); }
    void addSelection(int start, int end) override
    {
        if (open())
            textInterface()->addSelection(start, end);
    }
    void removeSelection(int index) override
    {
        if (open())
            textInterface()->removeSelection(index);
    }
    void setSelection(int index, int start, int end) override
    {
        if (open())
            textInterface()->setSelection(index, start, end);
    }
    int cursorPosition() const override { return textInterface()->cursorPosition(); }
    void setCursorPosition(int position) override
    {
        if (open())
            textInterface()->setCursorPosition(position);
    }
    QString text(int start, int end) const override { return textInterface()->text(start, end); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return textInterface()->textBeforeOffset(offset, boundary, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return textInterface()->textAfterOffset(offset, boundary, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int *start, int *end) const override
    {
        return textInterface()->textAtOffset(offset, boundary, start, end);
    }
    int characterCount() const override { return textInterface()->characterCount(); }
    QRect characterRect(int offset) const override { return textInterface()->characterRect(offset); }
    int offsetAtPoint(const QPoint &point) const override { return textInterface()->offsetAtPoint(point); }
    void scrollToSubstring(int start, int end) override
    {
        if (open())
            textInterface()->scrollToSubstring(start, end);
    }
    QString attributes(int offset, int *start, int *end) const override
    {
        return textInterface()->attributes(offset, start, end);
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override
    {
        if (open())
            editable()->deleteText(start, end);
    }
    void insertText(int offset, const QString &text) override
    {
        if (open())
            editable()->insertText(offset, text);
    }
    void replaceText(int start, int end, const QString &text) override
    {
        if (open())
            editable()->replaceText(start, end, text);
    }

    // QAccessibleValueInterface
    QVariant currentValue() const override { return value()->currentValue(); }
    void setCurrentValue(const QVariant &v) override
    {
        if (open())
            value()->setCurrentValue(v);
    }
    QVariant maximumValue() const override { return value()->maximumValue(); }
    QVariant minimumValue() const override { return value()->minimumValue(); }
    QVariant minimumStepSize() const override { return value()->minimumStepSize(); }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return table()->caption(); }
    QAccessibleInterface *summary() const override { return table()->summary(); }
    QAccessibleInterface *cellAt(int row, int column) const override { return guarded(table()->cellAt(row, column)); }
    int selectedCellCount() const override { return table()->selectedCellCount(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells = table()->selectedCells();
        for (QAccessibleInterface *&cell : cells)
            cell = guarded(cell);
        return cells;
    }
    QString columnDescription(int column) const override { return table()->columnDescription(column); }
    QString rowDescription(int row) const override { return table()->rowDescription(row); }
    int selectedColumnCount() const override { return table()->selectedColumnCount(); }
    int selectedRowCount() const override { return table()->selectedRowCount(); }
    int columnCount() const override { return table()->columnCount(); }
    int rowCount() const override { return table()->rowCount(); }
    QList<int> selectedColumns() const override { return table()->selectedColumns(); }
    QList<int> selectedRows() const override { return table()->selectedRows(); }
    bool isColumnSelected(int column) const override { return table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return table()->isRowSelected(row); }
    bool selectRow(int row) override { return open() && table()->selectRow(row); }
    bool selectColumn(int column) override { return open() && table()->selectColumn(column); }
    bool unselectRow(int row) override { return open() && table()->unselectRow(row); }
    bool unselectColumn(int column) override { return open() && table()->unselectColumn(column); }
    void modelChange(QAccessibleTableModelChangeEvent *event) override { table()->modelChange(event); }

private:
    bool open() const { return !takesNoInput(FObject); }
    QAccessibleInterface *inner() const { return FPart < 0 ? FControl : FControl->child(FPart); }
    QAccessibleActionInterface *action() const { return inner()->actionInterface(); }
    QAccessibleTextInterface *textInterface() const { return inner()->textInterface(); }
    QAccessibleEditableTextInterface *editable() const { return inner()->editableTextInterface(); }
    QAccessibleValueInterface *value() const { return inner()->valueInterface(); }
    QAccessibleTableInterface *table() const { return inner()->tableInterface(); }

    // The guard for what Qt hands out as the control's child: a widget's
    // own interface is guarded already, a part gets one made once.
    QAccessibleInterface *guarded(QAccessibleInterface *child) const
    {
        if (!child || child->object() || FPart >= 0)
            return child;
        const int index = FControl->indexOfChild(child);
        if (index < 0)
            return nullptr;
        if (const auto found = FParts.find(index); found != FParts.end())
            if (QAccessibleInterface *part = QAccessible::accessibleInterface(found->second))
                return part;
        auto *part = new TGuardedAccessible(FControl, index);
        FParts[index] = QAccessible::registerAccessibleInterface(part);
        return part;
    }

    // Qt's interface for the control, or for the control this part is of.
    QAccessibleInterface *FControl;
    QPointer<QObject> FObject;
    int FPart = -1;
    // The guards made for parts, by index; Qt's cache holds them.
    mutable std::map<int, QAccessible::Id> FParts;
};

bool gAskingOthers = false;

QAccessibleInterface *guardingFactory(const QString &className, QObject *object)
{
    if (gAskingOthers || !object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (widget->isWindow()) {
        if (auto *form = qobject_cast<TForm *>(widget); form && className == QLatin1String("TForm"))
            return new TFormAccessible(form);
        return nullptr;
    }
    if (!qobject_cast<TForm *>(widget->window()))
        return nullptr;
    // The other factories, Qt's own among them, are asked once, at the most
    // derived class; what they make is what the guard passes through.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    gAskingOthers = true;
    QAccessibleInterface *inner = QAccessible::queryAccessibleInterface(object);
    gAskingOthers = false;
    return inner ? new TGuardedAccessible(inner) : nullptr;
}

} // namespace

void formaccessible::install()
{
    QAccessible::removeFactory(guardingFactory);
    QAccessible::installFactory(guardingFactory);
}
