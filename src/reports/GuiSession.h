#pragma once

// Text layout and PDF writing need a QGuiApplication. Programs without a window (the command-line tool,
// tests, benchmarks) call this first: it creates one on the offscreen platform (QT_QPA_PLATFORM is set
// to "offscreen" when unset) unless an application object already exists. Safe to call repeatedly.
namespace azotrix::reports {
void ensureGuiApplication();
}
