#pragma once
// The narrow caption strip along the left edge of a list panel: its text runs upward,
// right-justified, so that it ends at the top of the strip.

#include <QWidget>

class VerticalCaption : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText)
 public:
  explicit VerticalCaption(QWidget* parent = nullptr);
  QString text() const { return text_; }
  void setText(const QString& text);
  QSize sizeHint() const override { return {18, 60}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};
