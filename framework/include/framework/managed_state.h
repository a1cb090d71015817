#pragma once
// Values that live as long as the application, one per type, reachable from every thread.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace framework {

// The full, demangled name of a type ("app_lib::EnginePort").
std::string type_name(const std::type_info& type);

class ManagedState {
 public:
  // Registers a value built from args. A second value of a type already held is refused with
  // "state for type '<type>' is already being managed".
  template <class T, class... Args>
  void manage(Args&&... args) {
    std::unique_lock lock(mutex_);
    auto [it, inserted] = values_.try_emplace(std::type_index(typeid(T)));
    if (!inserted)
      throw std::logic_error("state for type '" + type_name(typeid(T)) + "' is already being managed");
    it->second = std::make_shared<T>(std::forward<Args>(args)...);
  }

  template <class T>
  T* try_get() const {
    std::shared_lock lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Looks a value up; one never registered stops with "state() called before manage() for <type>".
  template <class T>
  T& get() const {
    if (T* v = try_get<T>()) return *v;
    throw std::logic_error("state() called before manage() for " + type_name(typeid(T)));
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace framework
