#pragma once
// Texts between the program and its boxes: notes as a memo shows them (lines joined by LF) and
// as items keep them (CR LF), and a box given a text only when it shows another (so that its
// cursor, its selection and its own undo stay when nothing changes).

#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;

QString MemoText(const QString& notes);
QString NotesText(const QString& memo);
void SetText(QLineEdit* box, const QString& text);
// The memo shows notes (CR LF lines).
void SetNotes(QPlainTextEdit* memo, const QString& notes);
