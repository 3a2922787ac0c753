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
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  Current = cancel;
  const int request = ++Request;
  Pending = true;
  // The searches share the machine with the window and everything else: a few at a time.
  const int threads = std::clamp(QThread::idealThreadCount() - 1, 1, 4);
  Pool.start([this, planner, cancel, request, threads] {
    const StopsPlan plan = planner->Run(threads, cancel.get());
    if (cancel->load()) return;
    QMetaObject::invokeMethod(
        this,
        [this, plan, request] {
          if (request != Request || !Pending) return;  // called off meanwhile
          Pending = false;
          if (OnPlanned) OnPlanned(plan);
          emit Planned();
        },
        Qt::QueuedConnection);
  });
}

void RouteWorker::Cancel() {
  if (Current) Current->store(true);
  Current.reset();
  Pending = false;
}
