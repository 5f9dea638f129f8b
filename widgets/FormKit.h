#pragma once
// The small kit every window is built with: captions, sunken panels, tool
// buttons with the program's images, tool bars, and the guarded connection of
// a handler, which reports its own failure and stops there.

#include "platform/Platform.h"

#include <QRect>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

// A font size in points as the panels use it, in pixels at 96 dots per inch,
// at the font's normal width (a number panel may have been narrowed to fit).
void SetFontPoints(QWidget* widget, int points);
// A caption at the left, 10 points.
QLabel* Caption(QWidget* parent, const QString& text, const QRect& geometry);
// A sunken panel with its text centred, 10 points.
QLabel* Panel(QWidget* parent, const QString& text, const QRect& geometry);
// A flat tool button showing one of the program's images, never taking the focus.
QToolButton* ToolButton(QWidget* parent, int image, const QString& hint, const QRect& geometry);
// A named plain bar the tool buttons and panels sit on.
QWidget* ToolBar(QWidget* parent, const char* name, const QRect& geometry);

// The slot that runs form's handler; an exception it throws is shown in a
// message box and goes no further, so the program goes on.
template <class TForm>
auto Guarded(TForm* form, void (TForm::*handler)()) {
    return [form, handler] { ReportExceptions([form, handler] { (form->*handler)(); }); };
}
