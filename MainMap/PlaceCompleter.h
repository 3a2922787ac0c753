#pragma once
// Completion of a route box by the name of any place of the world: typing in the box offers,
// in a list under it, every place whose name holds what was typed (PlaceNames), while the
// box's drop-down keeps the places in view. Picking an offer names that route end, as a pick
// from the drop-down does.

#include <QCompleter>
#include <functional>
#include <memory>

#include "navigation/PlaceNames.h"

class QComboBox;
class World;

class PlaceCompleter : public QCompleter {
  Q_OBJECT

 public:
  // How many places the list offers at most: a player types on to narrow it down.
  static constexpr size_t Offered = 200;
  // names: shared by the boxes of one window; version: the world's version now (the names are
  // taken again when it differs from when they were taken). picked runs with the place's ref.
  PlaceCompleter(QComboBox& box, const World& world, std::shared_ptr<PlaceNames> names,
                 std::function<uint64_t()> version, std::function<void(ItemRef)> picked);
  // The names, taken again when the world changed since (also when the keyboard comes into
  // the box, so that in a large world the first letter is as quick as the next ones).
  const PlaceNames& Names();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offer(const QString& typed);

  QComboBox& Box;
  const World& Data;
  std::shared_ptr<PlaceNames> Shared;
  std::function<uint64_t()> Version;
  class OfferModel;
  OfferModel* Model = nullptr;
};
