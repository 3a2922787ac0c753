/*
 * Makes, runs and frees the registered tests one at a time; a nonzero sum of their results gives
 * exit code 1.
 */
#include <QGuiApplication>
#include <QTest>
#include <memory>

#include "TestRegistry.h"

std::vector<TestFactory>& TestRegistry() {
  // Built on first call, so even a registration made before main finds it ready.
  static std::vector<TestFactory> registry;
  return registry;
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  int failures = 0;
  for (const TestFactory& make : TestRegistry()) {
    std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  return failures == 0 ? 0 : 1;
}
