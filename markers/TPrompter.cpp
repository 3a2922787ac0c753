/*
 * Runs the modal one-line question from start to end. PromptText makes a TPrompter on the stack,
 * Prepare fills and if need be widens it, and exec shows it, which lets showEvent place it and
 * focus the box. Each change of the box's text, by Prepare or by typing, passes through
 * Edit1Change, so the text read after OK is already on one line.
 */
#include "markers/TPrompter.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/Fonts.h"
#include "platform/Placement.h"

namespace {
// The least width of the dialog, and the width from which resizeEvent reckons the buttons' places.
constexpr int ClientWidth = 342;
constexpr int ClientHeight = 94;
}  // namespace

// The result holds no Tab, CR or LF, so a second run changes nothing; Edit1Change relies on that
// to come to rest.
QString OneLineAnswer(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\t' || c == u'\n') {
      out += u',';
    } else if (c == u'\r') {
      // CR LF counts as one break: "a\r\nb" gives "a,b", while "a\n\rb" gives "a,,b". The bound
      // check covers a CR that ends the text.
      out += u',';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

TPrompter::TPrompter(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Prompter"));
  TakeWindowFont(this, parent);
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  QFont normal = bold;
  normal.setBold(false);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setFont(normal);
  Label1->move(8, 8);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFont(normal);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  // Set last, since resizeEvent uses the box and both buttons without a null check.
  setFixedSize(ClientWidth, ClientHeight);
}

void TPrompter::Prepare(const QString& caption, const QString& label, const QString& text) {
  setWindowTitle(caption);
  Label1->setText(label);
  Label1->adjustSize();
  Edit1->setText(text);
  // Measured in the dialog's own (bold) font, as the label's room is reckoned.
  const int needed = fontMetrics().horizontalAdvance(label) + 32;
  // Only ever widens: a label 400 pixels wide needs 432, while a short one leaves the width as it
  // is, even after an earlier, longer label.
  if (width() < needed) setFixedSize(needed, ClientHeight);
}

void TPrompter::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The edit box stretches with the dialog; the buttons keep their distance to the right and
  // bottom edges.
  Edit1->setGeometry(8, 32, width() - 14, 21);
  // At the width of 342 OK starts at 177 and Cancel at 259, ending 6 pixels before the edge; at
  // 432 both stand 90 further right.
  OKBtn->setGeometry(width() - ClientWidth + 177, height() - ClientHeight + 60, 77, 27);
  CancelBtn->setGeometry(width() - ClientWidth + 259, height() - ClientHeight + 60, 77, 27);
}

void TPrompter::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow: centred on the screen, the answer ready to be typed over.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  KeepWithinScreen(*this);
  Edit1->setFocus();
  Edit1->selectAll();
}

// setText emits textChanged, so this runs once more after a replacement and then finds nothing to
// change. The comparison also spares plain typing a setText, which would move the cursor to the
// end and clear the undo history.
void TPrompter::Edit1Change() {
  const QString text = Edit1->text();
  const QString line = OneLineAnswer(text);
  if (line != text) Edit1->setText(line);
}

QString PromptText(QWidget* parent, const QString& caption, const QString& label,
                   const QString& fallback) {
  TPrompter prompter(parent);
  prompter.Prepare(caption, label, fallback);
  // Cancel returns fallback just as it was passed, Tabs and line breaks included, though the box
  // showed it with commas. OK on an emptied box returns an empty text, not fallback.
  if (prompter.exec() != QDialog::Accepted) return fallback;
  return prompter.Edit1->text();
}
