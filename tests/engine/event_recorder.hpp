/*
 * Turns a component's life events into "tag:event" strings in a list that several recorders can
 * share, so a test can compare the order across objects with one expected list. Updates are only
 * counted, which keeps the list free of an entry per frame.
 */
#pragma once
// A component that writes its life events into a shared list, for tests of
// event order.

#include <string>
#include <vector>

#include "engine/component.hpp"
#include "engine/game_object.hpp"

namespace test {

struct EventList {
    std::vector<std::string> events;
    void clear() { events.clear(); }
};

class Recorder : public engine::Component {
public:
    Recorder(EventList* list, std::string tag, int order = 0) : list_(list), tag_(std::move(tag)), order_(order) {}
    int execution_order() const override { return order_; }
    int updates = 0;

protected:
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { ++updates; }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }

private:
    void note(const char* what) { list_->events.push_back(tag_ + ":" + what); }
    // Not owned; it must outlive the component, whose on_destroy still writes to it.
    EventList* list_;
    std::string tag_;
    int order_;
};

}  // namespace test
