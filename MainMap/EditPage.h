#pragma once
// The Edit page, the item editor: its boxes show the edit session's texts and hand it what the
// player types; its buttons store, cancel, make and delete items through the session.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QPixmap;
class EditSession;
class WorldDocument;
class DetailNode;
struct ItemRefs;
struct SelectionState;
namespace Ui {
class EditPage;
}

class EditPage : public QWidget {
  Q_OBJECT

 public:
  // reacting: the window's flag that the change handlers are to answer (see NotReacting);
  // kindPixmap: the icon of a kind.
  EditPage(EditSession& session, const WorldDocument& doc, const ItemRefs& refs,
           const SelectionState& selection, bool& reacting,
           std::function<const QPixmap&(int)> kindPixmap, QWidget* parent);
  ~EditPage() override;

  // --- Operations ---
  // Fill the page from the selected item; store it into its item.
  void EditorLoad();
  void EditorSave();
  // The boxes show the session's texts; Save and Cancel whether there is anything to store.
  void ShowEditorTexts();
  void ShowModified();
  // The name of the plan new items go to above the boxes, nothing without one.
  void ShowPlan(const DetailNode* plan);

  // A map edit of the page's item at x, y: the operation code is entry's data (a map menu
  // entry), or a drag step without an entry.
  void MapEdit(const QAction* entry, int x, int y);

  // --- Read-outs ---
  QString NameText() const;
  QString NotesText() const;
  int ChosenKind() const;    // the kind the kind list shows, -1 none
  bool CanStore() const;     // Save enabled
  QString PlanText() const;  // the plan's file name shown, empty when none is shown

  // --- Event handlers ---
  void SaveBtnClick();
  void CancelBtnClick();
  void NewBtnClick();
  void ExplorerButton1Click();  // Delete

 signals:
  void ItemStored();                          // the page's texts went into the selected item
  void ItemMade(int ref);                     // a new item at the cursor, to be selected and listed
  void ItemDeleted();                         // the selected item is gone
  void Message(const QString& text, int ms);  // for the status bar

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void NodeKindListChange();
  void NodeSrcYExit();  // also Enter in the box
  void NodeDestYExit();
  void LayOutEditPage();

  std::unique_ptr<Ui::EditPage> Form;
  EditSession& Session;
  const WorldDocument& Doc;
  const ItemRefs& Refs;
  const SelectionState& Selection;
  bool& Reacting;
  std::function<const QPixmap&(int)> KindPixmap;
};
