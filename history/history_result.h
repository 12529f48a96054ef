// What a history operation gives back: its value, or the reason it failed, never an exception.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace arcsaga {

template <typename T>
class THistoryResult {
public:
    static THistoryResult Ok(T value) { return THistoryResult(std::in_place, std::move(value)); }
    static THistoryResult Failed(std::string reason) { return THistoryResult(std::move(reason)); }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }           // only when ok()
    const std::string& error() const { return error_; }  // empty when ok()

private:
    // In place, so that an Ok of an empty std::optional stays a success.
    THistoryResult(std::in_place_t, T value) : value_(std::in_place, std::move(value)) {}
    explicit THistoryResult(std::string error) : error_(std::move(error)) {}

    std::optional<T> value_;
    std::string error_;
};

}  // namespace arcsaga
