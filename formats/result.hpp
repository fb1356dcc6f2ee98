#pragma once
// A value or an error message, for decoders that must report why bad input
// was refused without throwing.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace formats {

template <typename T>
class Result {
public:
    static Result Ok(T value) {
        Result r;
        r.value = std::move(value);
        return r;
    }
    static Result Fail(std::string message) {
        Result r;
        r.error = std::move(message);
        return r;
    }

    bool IsOk() const { return value.has_value(); }
    explicit operator bool() const { return IsOk(); }

    T& Value() { return *value; }
    const T& Value() const { return *value; }
    const std::string& Error() const { return error; }

private:
    Result() = default;
    std::optional<T> value;
    std::string error;
};

// Result of an operation that yields nothing but success or a message.
using Status = Result<std::monostate>;

inline Status OkStatus() {
    return Status::Ok(std::monostate{});
}

}  // namespace formats
