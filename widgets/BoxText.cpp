/*
 * Converts notes between CR LF and LF line ends, and fills a box only when its text differs.
 */
#include "widgets/BoxText.h"

#include <QLineEdit>
#include <QPlainTextEdit>

QString MemoText(const QString& notes) {
  QString text = notes;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

QString NotesText(const QString& memo) {
  QString text = memo;
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return text;
}

void SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

void SetNotes(QPlainTextEdit* memo, const QString& notes) {
  // Converted before comparing: toPlainText joins lines with LF, so CR LF notes would never match.
  const QString text = MemoText(notes);
  if (memo->toPlainText() != text) memo->setPlainText(text);
}
