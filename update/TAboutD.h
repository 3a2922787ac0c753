#pragma once
// The About box: the program's emblem, name and version, and the folder that holds the
// program's files (data files and settings) with why it is that one, and an OK button.

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutD : public QDialog {
  Q_OBJECT

 public:
  // programFolder: the folder in use for the data files and the settings file.
  explicit TAboutD(const QString& programFolder, QWidget* parent = nullptr);

  QLabel* ProgramIcon = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Vers = nullptr;
  QLabel* Comments = nullptr;
  QLabel* FilesLabel = nullptr;
  QLabel* FilesFolder = nullptr;
  QLabel* FilesReason = nullptr;  // why the files are in that folder (the one this run uses)
  QPushButton* OKButton = nullptr;

 private:
  void FormCreate();
};
