#pragma once
// One post on the bus: who sent it, its name, and an optional payload (a scene object, or a string naming a
// reward notification).
#include <string>
#include <variant>

#include "platform/object/component.h"
#include "platform/object/handle.h"

struct Notification {
    using Data = std::variant<std::monostate, qm::Handle<qm::GameObject>, std::string>;

    qm::Handle<qm::Component> sender;
    std::string name;
    Data data;

    Notification(qm::Component* senderIn, std::string nameIn) : sender(senderIn), name(std::move(nameIn)) {}
    Notification(qm::Component* senderIn, std::string nameIn, Data dataIn)
        : sender(senderIn), name(std::move(nameIn)), data(std::move(dataIn)) {}

    // The scene object carried as data, or null (none, a string, or an object that is gone).
    qm::GameObject* object() const {
        const auto* h = std::get_if<qm::Handle<qm::GameObject>>(&data);
        return h ? h->get() : nullptr;
    }
    // The string carried as data, or null.
    const std::string* text() const { return std::get_if<std::string>(&data); }
    bool hasData() const { return !std::holds_alternative<std::monostate>(data); }
};
