// One main for the test programs that hold several QtTest classes. Every class registers
// itself with REGISTER_TEST; VORLITH_TEST_MAIN runs them. Test function names on the command
// line pick what runs: only the classes that hold one of them run, each with the names it
// holds ("tst_world formatCoord" runs CoordsTest::formatCoord alone). A name that no class
// holds is an error. Options (-o, -v2, -maxwarnings 10, ...) pass to every class.
// A build for a system that lacks what some test functions need (Windows: named pipes, fork,
// the file size limit) names them in VORLITH_LEFT_OUT ("Class::function ..."; the list and the
// reasons are in tests/LinuxOnly.cmake): a run without names leaves them out and says so.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using TestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::vector<TestFactory>& TestRegistry() {
  static std::vector<TestFactory> registry;
  return registry;
}

struct RegisterTest {
  explicit RegisterTest(TestFactory f) { TestRegistry().push_back(std::move(f)); }
};
#define REGISTER_TEST(Class) \
  static RegisterTest Register##Class([] { return std::unique_ptr<QObject>(new Class); })

namespace testmain {

// QtTest options that take the next argument as their value.
inline bool TakesValue(const QByteArray& option) {
  static const char* const withValue[] = {"-o",        "-maxwarnings", "-eventdelay",
                                          "-keydelay", "-mousedelay",  "-callgrind-path",
                                          "-platform", "-iterations",  "-median",
                                          "-minimumvalue", "-minimumtotal", "-seed"};
  for (const char* o : withValue)
    if (option == o) return true;
  return false;
}

// Whether class object holds a private slot named like the test function (a data tag after
// ":" does not count).
inline bool Holds(const QObject& object, const QByteArray& function) {
  const QByteArray name = function.left(function.indexOf(':') < 0 ? function.size()
                                                                  : function.indexOf(':'));
  const QMetaObject* meta = object.metaObject();
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() == QMetaMethod::Slot && m.name() == name) return true;
  }
  return false;
}

// The test functions of object (its private slots but the set-up ones and the data functions).
inline QList<QByteArray> TestFunctions(const QObject& object) {
  QList<QByteArray> names;
  const QMetaObject* meta = object.metaObject();
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    const QMetaMethod m = meta->method(i);
    if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Private) continue;
    const QByteArray name = m.name();
    if (name == "initTestCase" || name == "cleanupTestCase" || name == "init" ||
        name == "cleanup" || name.endsWith("_data"))
      continue;
    names << name;
  }
  return names;
}

// The functions this build leaves out, as "Class::function".
inline QList<QByteArray> LeftOut() {
#ifdef VORLITH_LEFT_OUT
  return QByteArray(VORLITH_LEFT_OUT).simplified().split(' ');
#else
  return {};
#endif
}

inline int Run(int argc, char** argv) {
  QList<QByteArray> options;
  QList<QByteArray> functions;
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a.startsWith('-')) {
      options << a;
      if (TakesValue(a) && i + 1 < argc) options << QByteArray(argv[++i]);
    } else {
      functions << a;
    }
  }
  QList<bool> found(functions.size(), false);
  int failures = 0;
  for (const TestFactory& make : TestRegistry()) {
    std::unique_ptr<QObject> test = make();
    QList<QByteArray> mine;
    for (qsizetype f = 0; f < functions.size(); ++f) {
      if (Holds(*test, functions[f])) {
        mine << functions[f];
        found[f] = true;
      }
    }
    if (!functions.isEmpty() && mine.isEmpty()) continue;
    if (functions.isEmpty()) {
      const QByteArray prefix = QByteArray(test->metaObject()->className()) + "::";
      QList<QByteArray> out;
      for (const QByteArray& name : LeftOut())
        if (name.startsWith(prefix)) out << name.mid(prefix.size());
      if (!out.isEmpty()) {
        for (const QByteArray& name : TestFunctions(*test))
          if (!out.contains(name)) mine << name;
        std::fprintf(stderr, "Left out on this system (tests/LinuxOnly.cmake): %s%s\n",
                     prefix.constData(), out.join(QByteArray(" " + prefix)).constData());
        if (mine.isEmpty()) continue;
      }
    }
    QList<QByteArray> args{QByteArray(argv[0])};
    args << options << mine;
    std::vector<char*> argp;
    for (QByteArray& a : args) argp.push_back(a.data());
    failures += QTest::qExec(test.get(), static_cast<int>(argp.size()), argp.data());
  }
  for (qsizetype f = 0; f < functions.size(); ++f) {
    if (!found[f]) {
      std::fprintf(stderr, "No test class holds the function %s\n", functions[f].constData());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace testmain

// The program's main: App is QCoreApplication, QGuiApplication or QApplication.
#define VORLITH_TEST_MAIN(App)          \
  int main(int argc, char** argv) {     \
    App app(argc, argv);                \
    return testmain::Run(argc, argv);   \
  }
