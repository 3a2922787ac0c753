#pragma once
// Completion of a route box by the name of any place of the world: typing in the box offers,
// in a list under it, every place whose name holds what was typed (PlaceNames), while the
// box's drop-down keeps the places in view. Picking an offer names that route end, as a pick
// from the drop-down does.

#include <QCompleter>
#include <functional>

#include "navigation/PlaceNames.h"

class QComboBox;

class PlaceCompleter : public QCompleter {
  Q_OBJECT

 public:
  // How many places the list offers at most: a player types on to narrow it down.
  static constexpr size_t Offered = 200;
  // names: shared by the boxes of one window, of the world of doc. picked runs with the
  // place's ref.
  PlaceCompleter(QComboBox& box, const WorldDocument& doc, PlaceNames& names,
                 std::function<void(ItemRef)> picked);
  // The names, asked for: when the world changed since they were taken they are taken again
  // while the window has nothing else to do (also when the keyboard comes into the box, so
  // that in a large world they are there by the first letter). Meanwhile they find what they
  // would find once taken, but after a reload: then nothing, and what was typed is offered
  // again once they are there.
  PlaceNames& Names();
  // The place a text typed out whole names (PlaceNames::Named), once the player means it
  // (Return, or leaving the box).
  ItemRef Named(const QString& text) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Offer(const QString& typed);

  QComboBox& Box;
  const WorldDocument& Doc;
  PlaceNames& Shared;
  QString Typed;  // what the player typed since the keyboard came in (empty: nothing)
  class OfferModel;
  OfferModel* Model = nullptr;
};
