// The Add Marker dialog: a location (compass texts, or the game's location code in Lat) and a
// name. It opens where it was last closed (the section "AddMark" of the settings file).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class SettingsStore;

class TAddMarkD : public QDialog {
  Q_OBJECT
 public:
  TAddMarkD(SettingsStore& settings, QWidget* parent = nullptr);
  ~TAddMarkD() override;

  void done(int result) override;  // FormClose: the placement is saved

  QLabel* Label1 = nullptr;
  QLineEdit* Lat = nullptr;
  QLineEdit* Long = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* MarkerName = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel

  // The location code typed into Lat becomes compass texts in Lat and Long.
  void LatExit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  SettingsStore& Ini;
};
