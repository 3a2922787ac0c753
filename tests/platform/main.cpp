/*
 * Hands QCoreApplication, Qt's application class without a GUI, to VORLITH_TEST_MAIN.
 */
#include <QCoreApplication>

#include "TestMain.h"

VORLITH_TEST_MAIN(QCoreApplication)
