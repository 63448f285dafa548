#pragma once
// The Simulator menu's "Integration tolerance" choice: one checkable action
// per tolerance ("Precise", "As specified"), exactly one of them checked. A
// setting a student need not touch, so it sits in the menu rather than among
// the page's inputs; the page takes the checked one into every run's
// settings and shows here what a restored run brings back.

#include <QMenu>

#include "runs/integration_tolerance.h"

class QAction;
class QActionGroup;

namespace corvane::ui {

class ToleranceMenu : public QMenu {
    Q_OBJECT
public:
    // Checks `shown` to begin with.
    ToleranceMenu(IntegrationTolerance shown, QWidget* parent = nullptr);

    IntegrationTolerance checked() const;
    QAction* action(IntegrationTolerance t) const;

    // Checks `t` without telling anyone it was chosen.
    void show_choice(IntegrationTolerance t);

signals:
    // The user picked `t` (it is checked already).
    void chosen(corvane::IntegrationTolerance t);

private:
    QActionGroup* group_ = nullptr;
};

}  // namespace corvane::ui
