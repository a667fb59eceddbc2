#pragma once
// Delivery of a message to a scene object by method name. Each component class declares its table once:
//
//   static void declareHandlers(qm::HandlerTable::Builder<GameController>& t) {
//       t.on("TappedTile", &GameController::TappedTile);   // void TappedTile(const Notification&)
//       t.on("StartGame", &GameController::StartGame);     // void StartGame()
//   }
//
// The table is built the first time the class's table is asked for. A handler takes either nothing or one
// const reference argument; a message whose argument is of another type than the handler's is logged and
// skipped for that handler.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>

namespace qm {

class Component;

class HandlerTable {
  public:
    struct Handler {
        const std::type_info* argType = nullptr;  // null: the handler takes no argument
        std::function<void(Component*, const void*)> call;
    };

    template <class T>
    class Builder {
      public:
        explicit Builder(HandlerTable& table) : table_(table) {}
        void on(std::string name, void (T::*fn)()) {
            table_.handlers_[std::move(name)] =
                Handler{nullptr, [fn](Component* c, const void*) { (static_cast<T*>(c)->*fn)(); }};
        }
        template <class A>
        void on(std::string name, void (T::*fn)(const A&)) {
            table_.handlers_[std::move(name)] =
                Handler{&typeid(A), [fn](Component* c, const void* arg) {
                            (static_cast<T*>(c)->*fn)(*static_cast<const A*>(arg));
                        }};
        }

      private:
        HandlerTable& table_;
    };

    const Handler* find(std::string_view name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    bool empty() const { return handlers_.empty(); }

    // The table of class T, built once.
    template <class T>
    static const HandlerTable& of() {
        static const HandlerTable table = [] {
            HandlerTable t;
            if constexpr (requires(Builder<T> & b) { T::declareHandlers(b); }) {
                Builder<T> b(t);
                T::declareHandlers(b);
            }
            return t;
        }();
        return table;
    }

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Handler, StringHash, std::equal_to<>> handlers_;
};

}  // namespace qm
