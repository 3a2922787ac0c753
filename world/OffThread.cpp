#include "world/OffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <exception>
#include <thread>

namespace {

// The job's observer, on the job's thread: each report is posted to a receiver on the waiting
// thread. Posted events to one receiver from one thread arrive in the order posted, and the
// job's end is posted after its last report, so the waiting thread hears them all, in order,
// before it stops waiting.
class PostedReports : public LoadObserver {
 public:
  PostedReports(QObject& receiver, LoadObserver* observer) : Receiver(receiver), To(observer) {}

  void ShowProgress(int percent) override {
    // The readers report every few lines; the percent changes a hundred times a file.
    if (!To || percent == Last) return;
    Last = percent;
    QMetaObject::invokeMethod(
        &Receiver, [to = To, percent] { to->ShowProgress(percent); }, Qt::QueuedConnection);
  }
  void ShowLoadStep(const QString& text) override {
    if (!To) return;
    Last = -1;
    QMetaObject::invokeMethod(
        &Receiver, [to = To, text] { to->ShowLoadStep(text); }, Qt::QueuedConnection);
  }
  void FinishLoad() override {}

 private:
  QObject& Receiver;
  LoadObserver* To;
  int Last = -1;
};

// Reports nowhere, for a job run without an observer and without an event loop.
class NoReports : public LoadObserver {
  void FinishLoad() override {}
};

// Passes reports straight on, for a job run on the calling thread, but not its FinishLoad.
class DirectReports : public LoadObserver {
 public:
  explicit DirectReports(LoadObserver& observer) : To(observer) {}
  void ShowProgress(int percent) override { To.ShowProgress(percent); }
  void ShowLoadStep(const QString& text) override { To.ShowLoadStep(text); }
  void FinishLoad() override {}

 private:
  LoadObserver& To;
};

}  // namespace

void RunOffThread(const std::function<void(LoadObserver& progress)>& job, LoadObserver* observer) {
  if (!QCoreApplication::instance()) {
    NoReports none;
    if (!observer) return job(none);
    DirectReports direct(*observer);
    return job(direct);
  }
  QObject receiver;
  QEventLoop wait;
  PostedReports reports(receiver, observer);
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      job(reports);
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(
        &receiver, [&wait] { wait.quit(); }, Qt::QueuedConnection);
  });
  wait.exec(QEventLoop::ExcludeUserInputEvents);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
