/*
 * Gives the widget tests here a QApplication, which QWidget requires.
 */
#include <QApplication>

#include "TestMain.h"

VORLITH_TEST_MAIN(QApplication)
