#pragma once
// A one-line label for long texts (the selected item's name): a text wider than the label is
// cut short with an ellipsis, and the tool tip then shows it whole. Its size never follows
// the text, so a long name cannot widen the panel it sits in (and move the user's splitter).

#include <QLabel>

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // Whether the text is wider than the label and shown cut short.
  bool IsElided() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};
