/*
 * Builds one checkable action per tolerance and stores the enum value as an int in the action's
 * data, which action() and checked() read back.
 */
#include "ui/tolerance_menu.h"

#include <QAction>
#include <QActionGroup>

#include "texts/page_texts.h"
#include "ui/qt_text.h"

namespace corvane::ui {

ToleranceMenu::ToleranceMenu(IntegrationTolerance shown, QWidget* parent)
    : QMenu(qstr(kIntegrationToleranceCaption), parent), group_(new QActionGroup(this)) {
    setObjectName(QStringLiteral("integration_tolerance_menu"));
    group_->setExclusive(true);
    for (IntegrationTolerance t : kIntegrationTolerances) {
        QAction* a = addAction(qstr(to_string(t)));
        a->setCheckable(true);
        a->setData(static_cast<int>(t));
        group_->addAction(a);
        // QAction emits triggered on a user's pick but not on setChecked(), so show_choice()
        // changes the check mark without emitting chosen.
        connect(a, &QAction::triggered, this, [this, t] { emit chosen(t); });
    }
    show_choice(shown);
}

QAction* ToleranceMenu::action(IntegrationTolerance t) const {
    for (QAction* a : group_->actions())
        if (a->data().toInt() == static_cast<int>(t)) return a;
    return nullptr;
}

IntegrationTolerance ToleranceMenu::checked() const {
    const QAction* a = group_->checkedAction();
    // Nothing is checked if the constructor got a value outside the list; the first tolerance then
    // stands in.
    return a ? static_cast<IntegrationTolerance>(a->data().toInt()) : kIntegrationTolerances[0];
}

void ToleranceMenu::show_choice(IntegrationTolerance t) {
    if (QAction* a = action(t)) a->setChecked(true);
}

}  // namespace corvane::ui
