#pragma once
// The notification bus: components register for names and receive every post of a name at once, through
// their object's handler of that name (taking the Notification, or nothing). One bus for the whole run, on
// its own object that survives scene loads. Observers are never owned: a destroyed one is skipped and
// dropped by the next post of that name.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/notification.h"
#include "platform/object/component.h"

class NotificationCenter : public qm::Behaviour<NotificationCenter> {
  public:
    // The bus, made (on a new object "Default Notification Center") when there is none or it was destroyed.
    static NotificationCenter& DefaultCenter();

    void AddObserver(qm::Component* observer, std::string_view name);
    // Registers the observer for every name of its class's handler table, in the table's order: the one call
    // of a component that takes all it handles from the bus. A name outside the table is not registered.
    void AddObservers(qm::Component* observer);
    // Makes room for `count` more observers of every name `like`'s class handles, so that `count` pooled
    // copies of it registering later (at their first frame, during play) allocate nothing.
    void ReserveObservers(const qm::Component& like, size_t count);
    void RemoveObserver(qm::Component* observer, std::string_view name);
    void PostNotification(qm::Component* sender, std::string_view name);
    void PostNotification(qm::Component* sender, std::string_view name, Notification::Data data);
    void PostNotification(const Notification& notification);

    // Registered observers for a name (destroyed ones included until a post drops them); null when the name
    // is not in the registry.
    const std::vector<qm::Handle<qm::Component>>* observersOf(std::string_view name) const;
    // Registrations of observers still alive, over every name (a long run checks they do not pile up).
    size_t liveObserverCount() const;

    static inline qm::Handle<NotificationCenter> defaultCenter;

  private:
    std::map<std::string, std::vector<qm::Handle<qm::Component>>, std::less<>> notifications;
    // One scratch list per nesting depth, so deliveries walk a copy without allocating each post.
    std::vector<std::vector<qm::Handle<qm::Component>>> scratch_;
    size_t depth_ = 0;
};

// Shorthand for the bus, as every component reaches it at each use.
inline NotificationCenter& Bus() {
    return NotificationCenter::DefaultCenter();
}
