#pragma once
// The markers list (Markers > Manage Markers...): every marker of the world with its location,
// in the order of Go to Marker, and what the player does with them: Rename, Remove and Go To
// the one chosen, Export all to a text file and Import one. Every change goes through the edit
// session, so that it is saved at once and taken back with Undo as the others are (Ctrl+Z works
// here too). The window stays open beside the map, follows every change of the world, and
// opens where it was last closed (the section "Markers" of the settings file).

#include <QDialog>
#include <functional>
#include <vector>

#include "markers/MarkerList.h"
#include "world/WorldDocument.h"

class Dialogs;
class EditSession;
class MarkerRowsModel;
class QLabel;
class QPushButton;
class QTreeView;
class SettingsStore;

class TManageMarkersD : public QDialog {
  Q_OBJECT
 public:
  // goTo moves the map to the item a ref names, as Go to Marker does. All must outlive the
  // dialog.
  TManageMarkersD(const WorldDocument& doc, EditSession& session, Dialogs& dialogs,
                  SettingsStore& settings, std::function<void(int ref)> goTo,
                  QWidget* parent = nullptr);
  ~TManageMarkersD() override;

  // The handlers of the buttons (and of F2, Delete and Return in the list).
  void RenameBtnClick();
  void RemoveBtnClick();
  void GoToBtnClick();
  void ExportBtnClick();
  void ImportBtnClick();

  // The markers as the list shows them, in its order (that of the world's items).
  std::vector<MarkerSpot> Listed() const;
  // The ref of the marker of the current row, -1 for none.
  int CurrentRef() const;

  QTreeView* MarkerList = nullptr;
  QPushButton* RenameBtn = nullptr;
  QPushButton* RemoveBtn = nullptr;
  QPushButton* GoToBtn = nullptr;
  QPushButton* ExportBtn = nullptr;
  QPushButton* ImportBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QLabel* Note = nullptr;  // what the last export or import did

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The rows anew from the world: the current row stays on its marker, or on the row that took
  // its place when it is gone.
  void Refresh();
  void Choose(int row);
  void ShowButtons();
  QString FolderForFiles() const;

  const WorldDocument& Doc;
  EditSession& Session;
  Dialogs& Dlg;
  SettingsStore& Ini;
  std::function<void(int)> GoTo;
  MarkerRowsModel* Rows = nullptr;
};
