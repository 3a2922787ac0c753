#include "navigation/RouteWorker.h"

#include <QThread>
#include <algorithm>

RouteWorker::RouteWorker(QObject* parent) : QObject(parent) {
  // One plan at a time: a newer one waits for the older to notice it is called off.
  Pool.setMaxThreadCount(1);
}

RouteWorker::~RouteWorker() {
  Cancel();
  Pool.waitForDone();
}

void RouteWorker::Start(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
                        const std::vector<const Node*>& stops, const Node* end,
                        const RouteOptions& options, bool bestOrder) {
  Cancel();
  auto planner = std::make_shared<StopsPlanner>();
  planner->Prepare(items, start, from, stops, end, options, bestOrder);
  // The searches share the machine with the window and everything else: a few at a time.
  const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
  Launch([planner, threads](const std::atomic<bool>* cancel) {
    return planner->Run(threads, cancel);
  });
}

void RouteWorker::Start(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
                        const Node* end, const RouteOptions& options) {
  Cancel();
  auto planner = std::make_shared<RoutePlanner>();
  if (!planner->Prepare(items, start, from, end, options)) {
    ++Request;
    StopsPlan plan;
    plan.Route = planner->Run();
    HandOver(plan);
    return;
  }
  Launch([planner](const std::atomic<bool>* cancel) {
    StopsPlan plan;
    plan.Route = planner->Run(cancel);
    return plan;
  });
}

void RouteWorker::Launch(std::function<StopsPlan(const std::atomic<bool>*)> search) {
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  Current = cancel;
  const int request = ++Request;
  Pending = true;
  Pool.start([this, search = std::move(search), cancel, request, hold = BeforeSearch] {
    // Requests called off while they waited for the thread end at once.
    if (cancel->load()) return;
    if (hold) hold();
    if (cancel->load()) return;
    const StopsPlan plan = search(cancel.get());
    if (cancel->load()) return;
    QMetaObject::invokeMethod(
        this,
        [this, plan, request] {
          if (request != Request || !Pending) return;  // called off meanwhile
          HandOver(plan);
        },
        Qt::QueuedConnection);
  });
}

void RouteWorker::HandOver(const StopsPlan& plan) {
  Pending = false;
  if (OnPlanned) OnPlanned(plan);
  emit Planned();
}

void RouteWorker::Cancel() {
  if (Current) Current->store(true);
  Current.reset();
  Pending = false;
}
