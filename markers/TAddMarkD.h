// The Add Marker dialog: a location and a name. Its location boxes read what the Map page's
// read (ReadLocationBoxes: a readout, its code, a pair such as "12.3N, 45.6W", or the two
// compass values); OK with a location that does not read says why and keeps the dialog open,
// so that no marker lands at 0S, 0E by mistake. An empty name is "Marker". It opens where it
// was last closed (the section "AddMark" of the settings file).
#pragma once

#include <QDialog>

#include "world/Coords.h"

class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;

class TAddMarkD : public QDialog {
  Q_OBJECT
 public:
  // dialogs tells the player what is wrong with a location.
  TAddMarkD(SettingsStore& settings, Dialogs& dialogs, QWidget* parent = nullptr);
  ~TAddMarkD() override;

  // FormClose: the placement is saved. OK closes only with a location that reads.
  void done(int result) override;

  // Opens the location boxes on a location (the cursor's), so that OK adds the marker there.
  void SetLocation(const CoordPair& at);
  // After OK: where the marker goes, and its name.
  CoordPair Location() const { return Chosen; }
  QString Name() const;

  QLabel* Label1 = nullptr;
  QLineEdit* Lat = nullptr;
  QLineEdit* Long = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* MarkerName = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel

  // A readout, a code or a pair typed into Lat becomes compass texts in Lat and Long.
  void LatExit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SettingsStore& Ini;
  Dialogs& Dlg;
  CoordPair Chosen;
};
