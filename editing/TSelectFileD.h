// The dialog that picks one of the loaded plans (detail files) for editing, or asks for a new
// one: a sorted list of their file names over OK, Cancel and New.
#pragma once

#include <QDialog>

class QFrame;
class QListWidget;
class QToolButton;
class World;

class TSelectFileD : public QDialog {
  Q_OBJECT
 public:
  // The dialog's results (what exec returns).
  enum Result { OkResult = 1, CancelResult = 2, NewResult = 4 };

  TSelectFileD(const World& world, QWidget* parent = nullptr);

  // The DetailFiles position of the selected line, or -1 when no line is selected.
  int SelectedPlan() const;
  void reject() override;  // Escape and the close box answer Cancel

  QListWidget* DetailList = nullptr;
  QFrame* Panel1 = nullptr;
  QToolButton* ExplorerButton1 = nullptr;  // OK
  QToolButton* ExplorerButton2 = nullptr;  // Cancel
  QToolButton* ExplorerButton3 = nullptr;  // New

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  const World& Data;
};
