/*
 * Forwards load reports to the free splash functions; the leading :: keeps ShowProgress and
 * ShowLoadStep from calling themselves.
 */
#include "shell/SplashLoadObserver.h"

#include "shell/Splash.h"

void SplashLoadObserver::ShowProgress(int percent) { ::ShowProgress(percent); }

void SplashLoadObserver::ShowLoadStep(const QString& text) { ::ShowLoadStep(text); }

void SplashLoadObserver::FinishLoad() { CloseSplash(); }
