// app/start/unSignals.h
#pragma once
#include <functional>

// Runs handler on the user-interface thread when the process is asked to end (SIGTERM, SIGINT,
// SIGHUP: a closing session, a service manager, Ctrl+C in a terminal, a closed terminal), so that
// the program ends the ordinary way: windows closed, settings saved. Installed once, after the application object.
void OnTerminateSignal(std::function<void()> handler);
