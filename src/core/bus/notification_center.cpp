/*
 * Keeps a list of handles per name and delivers a post by sending the name as a message to each
 * observer's object. A post copies its list into a scratch list for its nesting depth and walks
 * the copy, so receivers may register, remove or post again meanwhile. Destroyed observers are
 * skipped during the walk and erased from the registry once it ends.
 */
#include "core/bus/notification_center.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

// The handle reads as null once the bus is destroyed, so the next call builds a new one. A current
// engine must exist by then.
NotificationCenter& NotificationCenter::DefaultCenter() {
    if (NotificationCenter* existing = defaultCenter.get()) return *existing;
    qm::Engine* engine = qm::Engine::current();
    qm::GameObject& holder = engine->createObject("Default Notification Center");
    NotificationCenter& center = holder.addComponent<NotificationCenter>();
    defaultCenter = qm::Handle<NotificationCenter>(&center);
    engine->dontDestroyOnLoad(holder);
    return center;
}

void NotificationCenter::AddObserver(qm::Component* observer, std::string_view name) {
    if (name.empty()) {
        qm::debuglog::write("Null name specified for notification in AddObserver.");
        return;
    }
    auto it = notifications.find(name);
    if (it == notifications.end())
        it = notifications.emplace(std::string(name), std::vector<qm::Handle<qm::Component>>{}).first;
    qm::Handle<qm::Component> h(observer);
    // A receiver listed twice would run twice for one post, so a handle already present is not
    // added again.
    if (std::find(it->second.begin(), it->second.end(), h) == it->second.end()) it->second.push_back(h);
}

void NotificationCenter::AddObservers(qm::Component* observer) {
    for (const std::string& name : observer->handlers().names()) AddObserver(observer, name);
}

void NotificationCenter::ReserveObservers(const qm::Component& like, size_t count) {
    for (const std::string& name : like.handlers().names()) {
        auto it = notifications.find(name);
        if (it == notifications.end())
            it = notifications.emplace(name, std::vector<qm::Handle<qm::Component>>{}).first;
        // Room is counted on top of the present size: with 3 observers and a count of 10, capacity
        // becomes at least 13.
        it->second.reserve(it->second.size() + count);
    }
}

void NotificationCenter::RemoveObserver(qm::Component* observer, std::string_view name) {
    auto it = notifications.find(name);
    if (it == notifications.end()) return;
    std::erase(it->second, qm::Handle<qm::Component>(observer));
    // Dropping the last observer drops the name and its reserved room; a later post of it then
    // logs that no list was found.
    if (it->second.empty()) notifications.erase(it);
}

void NotificationCenter::PostNotification(qm::Component* sender, std::string_view name) {
    PostNotification(Notification(sender, std::string(name)));
}

void NotificationCenter::PostNotification(qm::Component* sender, std::string_view name,
                                          Notification::Data data) {
    PostNotification(Notification(sender, std::string(name), std::move(data)));
}

namespace {
// An object marked for destruction can still have a live handle, so the pending flag is checked
// too.
bool isDestroyed(const qm::Handle<qm::Component>& h) {
    qm::Component* c = h.get();
    return !c || c->gameObject().isPendingDestroy();
}
}  // namespace

void NotificationCenter::PostNotification(const Notification& notification) {
    if (notification.name.empty()) {
        qm::debuglog::write("Null name sent to PostNotification.");
        return;
    }
    auto it = notifications.find(notification.name);
    if (it == notifications.end()) {
        qm::debuglog::write("Notify list not found in PostNotification.");
        return;
    }
    // Deliver on a copy: registrations and removals made by receivers take effect from the next post.
    if (scratch_.size() <= depth_) scratch_.resize(depth_ + 1);
    std::vector<qm::Handle<qm::Component>>& copy = scratch_[depth_];
    copy.assign(it->second.begin(), it->second.end());
    // The outermost post uses list 0, a post made by one of its receivers list 1, and so on.
    const size_t myDepth = depth_++;
    qm::Handle<NotificationCenter> self(this);
    bool anyDestroyed = false;
    // Index each time: a nested post may grow scratch_ and move the lists.
    for (size_t i = 0; i < scratch_[myDepth].size(); ++i) {
        // Copied out, since a reference into the list would dangle if a nested post grew scratch_.
        const qm::Handle<qm::Component> observer = scratch_[myDepth][i];
        if (isDestroyed(observer)) {
            anyDestroyed = true;
            continue;
        }
        observer->gameObject().sendMessage(notification.name, notification);
        // Once the handle is empty no member may be touched, not even to restore depth_.
        if (!self) return;  // the bus itself went away during delivery
    }
    depth_ = myDepth;
    scratch_[myDepth].clear();
    if (anyDestroyed) {
        // The name stays registered even when its list ends up empty.
        auto again = notifications.find(notification.name);
        // Looked up afresh because a receiver may have removed the name, which invalidates the
        // first iterator.
        if (again != notifications.end()) std::erase_if(again->second, isDestroyed);
    }
}

size_t NotificationCenter::liveObserverCount() const {
    size_t n = 0;
    for (const auto& [name, list] : notifications)
        for (const auto& h : list) n += h.get() != nullptr;
    return n;
}

const std::vector<qm::Handle<qm::Component>>* NotificationCenter::observersOf(std::string_view name) const {
    auto it = notifications.find(name);
    return it == notifications.end() ? nullptr : &it->second;
}
