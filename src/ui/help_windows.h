#pragma once
// The pages of the window's Help menu, each in a window of its own beside
// the main window: "What the figures show" (the core's text, shared with the
// web page) and the user guide (docs/user-guide.md with its pictures, as
// built into the program).

class QWidget;

namespace corvane::ui {

// Opens the page; the window deletes itself when closed.
QWidget* open_figures_help(QWidget* parent);
QWidget* open_user_guide(QWidget* parent);

}  // namespace corvane::ui
