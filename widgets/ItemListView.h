#pragma once
// An owner-drawn item list (Nearby, RouteList, Results, the recall points): a list view over an
// ItemListModel (or an ItemRowModel of a few rows), one row per item, with the row operations the
// window and its tests use by row number. The keys that move the highlighted row (Up, Down, Page
// Up/Down, Home, End, and the first letters of a name, which jump to its row) choose the row as a
// click does: the list tells so with RowChosenByKey.

#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <functional>

class ItemListView : public QListView {
  Q_OBJECT
 public:
  explicit ItemListView(QWidget* parent = nullptr);

  int count() const;
  // The current row when it is also selected (the highlighted row), else -1.
  int currentRow() const;
  // Makes row the current and only selected row; -1 (or a row that does not exist) leaves
  // the list without a selected row.
  void setCurrentRow(int row);
  int RefAt(int row) const;  // the row's ItemRef, -1 for no row
  QString TextAt(int row) const;
  // Every row's reference and text, in row order.
  QList<int> Refs() const;
  QStringList Texts() const;
  // The reference of the highlighted row, -1 without one.
  int ChosenRef() const { return RefAt(currentRow()); }
  int RowOfRef(int ref) const;  // first row of ref, -1
  QRect RowRect(int row) const;
  // Row under a point of the viewport; -1 below the last row.
  int RowAt(QPoint viewportPos) const;
  // What the copy key (Ctrl+C) copies: by default the highlighted row's text; with copy set,
  // whatever copy puts on the clipboard.
  void SetCopy(std::function<void()> copy) { Copy = std::move(copy); }

 signals:
  // A key moved the highlight to another row.
  void RowChosenByKey();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The keyboard arriving marks no row of its own: Qt would make the first row current, which
  // shows as marked while nothing is selected (the Selected panel empty).
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::function<void()> Copy;
};
