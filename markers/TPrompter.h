// The one-line text prompt: a caption, a label and an edit box over OK and Cancel. It asks for
// a marker's name and for a new plan's file name.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TPrompter : public QDialog {
  Q_OBJECT
 public:
  explicit TPrompter(QWidget* parent = nullptr);

  // PromptText steps 1 and 2: caption, label and default text, and the width the label needs.
  void Prepare(const QString& caption, const QString& label, const QString& text);

  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Edit1Change();
};

// The answer kept on one line: each Tab and each line break (CR LF, CR or LF) becomes ",".
QString OneLineAnswer(const QString& text);

// Asks with a TPrompter over parent: OK gives the typed text, Cancel or closing gives fallback.
QString PromptText(QWidget* parent, const QString& caption, const QString& label,
                   const QString& fallback);
