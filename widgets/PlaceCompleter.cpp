#include "widgets/PlaceCompleter.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

// The offers: one row per place, known by its number, so that a change of the world while
// they show never makes a row name another item; its LabelText is made when the list asks
// for it, its ref (Qt::UserRole, -1 for a place gone) when it is picked.
class PlaceCompleter::OfferModel : public QAbstractListModel {
 public:
  OfferModel(const WorldDocument& doc, QObject* parent) : QAbstractListModel(parent), Doc(doc) {}
  void Show(std::vector<ItemId> ids) {
    beginResetModel();
    Ids = std::move(ids);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(Ids.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(Ids.size())) return {};
    const ItemId id = Ids[static_cast<size_t>(index.row())];
    const ItemRef ref = Doc.RefOf(id);
    const Node* n = Doc.Data().ItemByRef(ref, false);
    if (role == Qt::UserRole) return n ? ref : -1;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return n ? n->LabelText() : QString();
  }

 private:
  const WorldDocument& Doc;
  std::vector<ItemId> Ids;
};

PlaceCompleter::PlaceCompleter(QComboBox& box, const WorldDocument& doc, PlaceNames& names,
                               std::function<void(ItemRef)> picked)
    : QCompleter(&box), Box(box), Doc(doc), Shared(names) {
  setObjectName(box.objectName() + QStringLiteral("Completer"));
  Model = new OfferModel(doc, this);
  setModel(Model);
  // The list shows the offers as they are: they are found here, not filtered by the completer.
  setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  setMaxVisibleItems(12);
  // The box's own completion (from the drop-down's places) gives way to this one.
  box.setCompleter(nullptr);
  setWidget(box.lineEdit());
  // The drop-down takes the keyboard for its line edit.
  box.installEventFilter(this);
  connect(box.lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
    Typed = t;
    Offer(t);
  });
  // Names taken while the player typed: what was typed is offered from them, unless the box
  // shows something else by now.
  connect(&names, &PlaceNames::Built, this, [this] {
    if (!Typed.isEmpty() && Box.lineEdit()->hasFocus() && Box.lineEdit()->text() == Typed)
      Offer(Typed);
  });
  connect(this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this, picked = std::move(picked)](const QModelIndex& index) {
            const ItemRef ref = index.data(Qt::UserRole).toInt();
            if (!Doc.Data().ItemByRef(ref, false)) return;
            Typed.clear();
            Box.lineEdit()->setText(index.data(Qt::DisplayRole).toString());
            picked(ref);
          });
}

PlaceNames& PlaceCompleter::Names() {
  Shared.Refresh();
  return Shared;
}

ItemRef PlaceCompleter::Named(const QString& text) const { return Shared.Named(text); }

bool PlaceCompleter::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &Box && event->type() == QEvent::FocusIn) {
    // The keyboard back from a list of offers or the drop-down is no new visit.
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) Typed.clear();
    Names();
  }
  return QCompleter::eventFilter(watched, event);
}

void PlaceCompleter::Offer(const QString& typed) {
  Model->Show(Names().Find(typed, Offered));
  if (Model->rowCount({}) == 0) {
    popup()->hide();
    return;
  }
  complete();
}
