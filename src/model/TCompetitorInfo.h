/*
 * Holds one registry competitor: an id fixed at construction and a number, name, model, class id
 * and transponder that can each be set freely, with no value checked.
 */
#pragma once
// A registered competitor of the event's registry.
#include <cstdint>

#include "platform/strings.h"

class TCompetitorInfo {
public:
    // The registry reader builds each competitor from its record's first field and raises the next
    // free competitor id past it.
    explicit TCompetitorInfo(int32_t id) : id_(id) {}

    int32_t GetId() const { return id_; }
    int32_t GetNumber() const { return number_; }
    void SetNumber(int32_t number) { number_ = number; }
    const UnicodeString& GetName() const { return name_; }
    void SetName(const UnicodeString& name) { name_ = name; }
    const UnicodeString& GetModel() const { return model_; }
    void SetModel(const UnicodeString& model) { model_ = model; }
    int32_t GetClassId() const { return classId_; }
    void SetClassId(int32_t classId) { classId_ = classId; }
    int32_t GetTransponder() const { return transponder_; }
    void SetTransponder(int32_t transponder) { transponder_ = transponder; }

private:
    int32_t id_;
    int32_t number_ = 0;
    UnicodeString name_;
    UnicodeString model_;
    // Matches the id of the class that event loading adds when the registry has none with id -1.
    int32_t classId_ = -1; // no class
    int32_t transponder_ = 0;
};
