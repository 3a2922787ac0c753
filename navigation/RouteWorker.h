#pragma once
// Plans routes away from the interface thread, so that the window answers while a large world
// is searched: what the plan needs is taken from the items at once (on the calling thread),
// the search runs on a thread of the worker's own (a route with stops spreads its searches
// over a few more), and the plan comes back to the calling thread. A newer request calls off
// the one under way; only the newest request's plan is handed over.

#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/RouteStops.h"

class RouteWorker : public QObject {
  Q_OBJECT

 public:
  explicit RouteWorker(QObject* parent = nullptr);
  // Calls off the plan under way and waits for its thread.
  ~RouteWorker() override;

  // Called on the worker's owner's thread with the newest request's plan.
  std::function<void(const StopsPlan&)> OnPlanned;
  // Runs on the worker's thread before each search; tests hold a plan there, to change the
  // world while it is under way. Taken by each request when it starts.
  std::function<void()> BeforeSearch;

  // A route with stops: as StopsPlanner::Prepare, which runs before this returns.
  void Start(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
             const std::vector<const Node*>& stops, const Node* end, const RouteOptions& options,
             bool bestOrder);
  // A route without stops, from start or from the location from when given: as
  // RoutePlanner::Prepare, which runs before this returns. When that answers already (an end
  // missing, the same item, an end no route reaches), the plan is handed over before this
  // returns too. Its plan has no pieces and no order.
  void Start(const pList<Node>& items, const Node* start, std::optional<CoordPair> from,
             const Node* end, const RouteOptions& options);
  // The plan under way is not handed over.
  void Cancel();
  // A request is under way whose plan has not been handed over.
  bool Busy() const { return Pending; }

 signals:
  // After OnPlanned has had the newest request's plan.
  void Planned();

 private:
  // The request's search, given its cancel flag, on the worker's thread.
  void Launch(std::function<StopsPlan(const std::atomic<bool>*)> search);
  void HandOver(const StopsPlan& plan);

  QThreadPool Pool;
  std::shared_ptr<std::atomic<bool>> Current;  // the cancel flag of the newest request
  int Request = 0;
  bool Pending = false;
};
