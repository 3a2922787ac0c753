/*
 * Offers places while the player types in a combo box. Each edit looks the text up in an index of
 * names, puts the references found into a model and opens the popup over it; a picked offer fills
 * the line edit and goes to a callback. The index is held by shared pointer and stamped with the
 * version it was built at, so typing and focus-in both pass through the same check before it is
 * used.
 */
#include "MainMap/PlaceCompleter.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

#include "world/World.h"

// The offers: one row per place, its LabelText made when the list asks for it.
class PlaceCompleter::OfferModel : public QAbstractListModel {
 public:
  OfferModel(const World& world, QObject* parent) : QAbstractListModel(parent), Data(world) {}
  void Show(std::vector<ItemRef> refs) {
    beginResetModel();
    Refs = std::move(refs);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(Refs.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= static_cast<int>(Refs.size())) return {};
    const ItemRef ref = Refs[static_cast<size_t>(index.row())];
    if (role == Qt::UserRole) return ref;
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const Node* n = Data.ItemByRef(ref, false);
    return n ? n->LabelText() : QString();
  }

 private:
  const World& Data;
  std::vector<ItemRef> Refs;
};

PlaceCompleter::PlaceCompleter(QComboBox& box, const World& world,
                               std::shared_ptr<PlaceNames> names, std::function<uint64_t()> version,
                               std::function<void(ItemRef)> picked)
    : QCompleter(&box),
      Box(box),
      Data(world),
      Shared(std::move(names)),
      Version(std::move(version)) {
  setObjectName(box.objectName() + QStringLiteral("Completer"));
  Model = new OfferModel(world, this);
  setModel(Model);
  // The list shows the offers as they are: they are found here, not filtered by the completer.
  setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  setMaxVisibleItems(12);
  // The box's own completion (from the drop-down's places) gives way to this one.
  box.setCompleter(nullptr);
  setWidget(box.lineEdit());
  // The drop-down takes the keyboard for its line edit.
  box.installEventFilter(this);
  // textEdited fires for the player's typing only, so the setText of a picked offer starts no new
  // search.
  connect(box.lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) { Offer(t); });
  connect(this, qOverload<const QModelIndex&>(&QCompleter::activated), this,
          [this, picked = std::move(picked)](const QModelIndex& index) {
            const ItemRef ref = index.data(Qt::UserRole).toInt();
            // The item may have gone since the list was offered; the pick is then dropped and the
            // box keeps its text.
            if (!Data.ItemByRef(ref, false)) return;
            Box.lineEdit()->setText(index.data(Qt::DisplayRole).toString());
            picked(ref);
          });
}

const PlaceNames& PlaceCompleter::Names() {
  const uint64_t now = Version();
  if (Shared->BuiltAt != now) {
    Shared->Rebuild(Data.Items);
    Shared->BuiltAt = now;
  }
  return *Shared;
}

bool PlaceCompleter::eventFilter(QObject* watched, QEvent* event) {
  // Asking for the names at focus-in rebuilds an outdated index before the first key. The event
  // still goes on to the base class.
  if (watched == &Box && event->type() == QEvent::FocusIn) Names();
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
