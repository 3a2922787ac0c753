// Each test class registers itself; main runs them all in one executable.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& TestRegistry();

template <class T>
struct RegisterTest {
  RegisterTest() {
    TestRegistry().push_back([] { return std::unique_ptr<QObject>(std::make_unique<T>()); });
  }
};
