#pragma once
// Delivery of a message to a scene object by method name. Each component class declares its table once:
//
//   static void declareHandlers(qm::HandlerTable::Builder<Receiver>& t) {
//       t.on("Hit", &Receiver::Hit);       // void Hit(const Event&)
//       t.on("Reset", &Receiver::Reset);   // void Reset()
//   }
//
// The table is built the first time the class's table is asked for. A handler takes either nothing or one
// const reference argument; a message whose argument is of another type than the handler's is logged and
// skipped for that handler. The table also lists its names in the order they were declared, so that a
// component can subscribe to everything it handles in one go.
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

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
        void on(std::string_view name, void (T::*fn)()) {
            table_.add(name,
                       Handler{nullptr, [fn](Component* c, const void*) { (static_cast<T*>(c)->*fn)(); }});
        }
        template <class A>
        void on(std::string_view name, void (T::*fn)(const A&)) {
            table_.add(name, Handler{&typeid(A), [fn](Component* c, const void* arg) {
                                         (static_cast<T*>(c)->*fn)(*static_cast<const A*>(arg));
                                     }});
        }

      private:
        HandlerTable& table_;
    };

    const Handler* find(std::string_view name) const {
        auto it = handlers_.find(name);
        return it == handlers_.end() ? nullptr : &it->second;
    }
    bool empty() const { return handlers_.empty(); }
    // Every name of the table once, in the order of its first declaration.
    const std::vector<std::string>& names() const { return names_; }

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
    // A name declared again keeps its place and takes the later handler.
    void add(std::string_view name, Handler handler) {
        auto [it, inserted] = handlers_.insert_or_assign(std::string(name), std::move(handler));
        if (inserted) names_.push_back(it->first);
    }

    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Handler, StringHash, std::equal_to<>> handlers_;
    std::vector<std::string> names_;
};

}  // namespace qm
