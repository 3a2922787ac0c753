// Long reads (the world's files, the map picture) on a thread of their own while the thread that
// asked for them goes on serving its events: it repaints, and answers the window system, which
// takes a program that leaves its pings unanswered for hung.
#pragma once

#include <functional>

#include "world/LoadObserver.h"

// Runs job on a new thread and returns once it has ended (an exception it throws comes back
// here). Meanwhile this thread serves its events, all but the user's input, which waits until
// the job is done: nothing the user does can change what the job is reading for.
//
// The job reports its progress to the observer it is given; the reports reach observer (may be
// null) on this thread, in the order made, while it waits; a percent that repeats the one
// before it is left out. FinishLoad is not passed on: the caller knows when the job has ended
// and ends the load itself. The job must touch nothing of this thread's besides what it is
// given (no widget, no dialog, no prompt).
//
// Without an application object there is no event loop to serve: the job then runs here, its
// reports going straight to observer.
void RunOffThread(const std::function<void(LoadObserver& progress)>& job, LoadObserver* observer);
