/*
 * Forwards each static call to the running application, which is looked up anew every time, so no
 * clock state is kept here. The frame values are read from the application's frame record, while
 * setters go through the application's own methods.
 */
#include "engine/core/Time.h"

#include "engine/core/Application.h"

namespace engine {

long long Time::FrameCount() {
    return Application::Require("Time").Frame().frameCount;
}
double Time::DeltaTime() {
    return Application::Require("Time").Frame().deltaTime;
}
double Time::UnscaledDeltaTime() {
    return Application::Require("Time").Frame().unscaledDeltaTime;
}
double Time::GameTime() {
    return Application::Require("Time").Frame().time;
}
double Time::UnscaledTime() {
    return Application::Require("Time").Frame().unscaledTime;
}
double Time::TimeScale() {
    return Application::Require("Time").Frame().timeScale;
}
void Time::SetTimeScale(double scale) {
    Application::Require("Time").SetTimeScale(scale);
}
// Asks the application instead of the frame record, so two calls within one frame can give
// different values.
double Time::RealtimeSinceStartup() {
    return Application::Require("Time").RealtimeSinceStartup();
}
int Time::TargetFrameRate() {
    return Application::Require("Time").Frame().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    Application::Require("Time").SetTargetFrameRate(framesPerSecond);
}
double Time::DeviceUnixSeconds() {
    return Application::Require("Time").DeviceUnixSeconds();
}

}  // namespace engine
