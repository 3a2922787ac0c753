/*
 * Builds the navigation tests' entry point from the shared macro, given QGuiApplication.
 */
#include <QGuiApplication>

#include "TestMain.h"

VORLITH_TEST_MAIN(QGuiApplication)
