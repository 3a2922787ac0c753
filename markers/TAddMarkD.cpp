#include "markers/TAddMarkD.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "markers/MarkerOps.h"
#include "navigation/CursorInput.h"
#include "platform/Dialogs.h"
#include "platform/EditEvents.h"
#include "platform/Fonts.h"
#include "platform/Hints.h"
#include "platform/Placement.h"
#include "world/Coords.h"

namespace {
const QString PlacementSection = QStringLiteral("AddMark");

// A label whose right edge stands at right.
QLabel* RightAligned(const QString& text, int right, int top, QWidget* parent, const char* name) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->adjustSize();
  label->move(right - label->width(), top);
  return label;
}

QLineEdit* Box(QWidget* parent, const char* name, QRect at, const char* hint) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(at);
  SetHint(box, QString::fromLatin1(hint));
  return box;
}
}  // namespace

TAddMarkD::TAddMarkD(SettingsStore& settings, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), Ini(settings), Dlg(dialogs) {
  setObjectName(QStringLiteral("AddMarkD"));
  TakeWindowFont(this, parent);
  setWindowTitle(QStringLiteral("Add Marker"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(218, 87);
  Lat = Box(this, "Lat", QRect(57, 6, 72, 21), "|Latitude (N/S) of marker (or /loc location)");
  Long = Box(this, "Long", QRect(136, 6, 73, 21), "|Longitude (E/W) of marker");
  MarkerName = Box(this, "MarkerName", QRect(57, 30, 152, 21), "|Name of marker");
  // The labels stand where their text ends a few pixels before the boxes.
  Label1 = RightAligned(QStringLiteral("Location:"), 54, 8, this, "Label1");
  Label2 = RightAligned(QStringLiteral("Name:"), 54, 32, this, "Label2");
  BitBtn1 =
      new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(56, 56, 75, 25);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                            QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(136, 56, 75, 25);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  OnExit(Lat, [this] { LatExit(); });
}

// The box that has the focus loses it while the dialog goes: LatExit must not run then.
TAddMarkD::~TAddMarkD() { StopEditEvents(this); }

void TAddMarkD::SetLocation(const CoordPair& at) {
  Lat->setText(FormatLat(at.Y));
  Long->setText(FormatLong(at.X));
  // The name is what is left to type.
  MarkerName->setFocus();
}

QString TAddMarkD::Name() const { return MarkerNameOrDefault(MarkerName->text()); }

void TAddMarkD::LatExit() {
  // Only a text that holds the whole location (not Lat's half of it) is written out again.
  if (ReadCompass(Lat->text(), true)) return;
  const LocationReading read = ReadLocationBoxes(Lat->text(), Long->text());
  if (!read.Location) return;  // left as typed: OK says what is wrong with it
  Lat->setText(FormatLat(read.Location->Y));
  Long->setText(FormatLong(read.Location->X));
}

void TAddMarkD::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RestorePlacement(*this, Ini, PlacementSection);
}

void TAddMarkD::done(int result) {
  if (result == QDialog::Accepted) {
    // Enter in a box is no exit: OK reads the boxes as they are.
    const LocationReading read = ReadLocationBoxes(Lat->text(), Long->text());
    if (!read.Location) {
      Dlg.ShowMessage(read.Problem);
      Lat->setFocus();
      Lat->selectAll();
      return;
    }
    Chosen = *read.Location;
    LatExit();
  }
  SavePlacement(*this, Ini, PlacementSection);
  QDialog::done(result);
}
