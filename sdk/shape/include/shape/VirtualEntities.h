/*
 * Declares four entries for the shape list that stand for a job step: an axis move, a wait, an
 * input condition and an output. They share one pattern: a private parameter, a getter with
 * read-only access and a change method as the way in for outside callers. Copying is split between
 * a member-wise copy constructor, an assignment that calls assign(), and clone(), which hands back
 * a new ShapePtr. The protected overrides plug each parameter into the copying, saving and loading
 * of the base classes.
 */
#pragma once

// Process steps placed in the shape list: each is an icon (a 5 mm frame centred on (0, 0)) that
// can be placed and listed; its meaning is a step of the marking job.

#include "param/ShapeRecords.h"
#include "shape/ShapeEntity.h"

#include <cstdint>
#include <string>
#include <vector>

// Moves an extension axis.
class AxisEntity : public VirtualEntity {
public:
    explicit AxisEntity(const std::string& name = std::string());
    AxisEntity(const AxisEntity& other) = default;
    // Assignment is delegated to assign() instead of copying member by member as the defaulted
    // copy constructor does, so the two are not interchangeable.
    AxisEntity& operator=(const AxisEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    // The reference points into this entity: it must not outlive it, and later changes show
    // through it.
    const AxisEntityParam& getAxisParam() const { return m_param; }
    void changeAxisParam(const AxisEntityParam& param);

protected:
    // These four overrides belong together: a new field has to be handled in each of them, or it
    // gets lost on copying, saving or loading.
    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    AxisEntityParam m_param;
};

// Waits a time.
class TimerEntity : public VirtualEntity {
public:
    explicit TimerEntity(const std::string& name = std::string());
    TimerEntity(const TimerEntity& other) = default;
    TimerEntity& operator=(const TimerEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    uint32_t getTime() const { return m_timeMs; } // milliseconds
    void changeTime(uint32_t ms);

protected:
    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    // A new timer waits 1000 ms, one second, until changeTime() or a loaded record replaces the
    // value.
    uint32_t m_timeMs = 1000;
};

// Waits for input signals.
class InputEntity : public VirtualEntity {
public:
    explicit InputEntity(const std::string& name = std::string());
    InputEntity(const InputEntity& other) = default;
    InputEntity& operator=(const InputEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    const InputParam& getInputParam() const { return m_param; }
    void changeInputParam(const InputParam& param);

protected:
    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    InputParam m_param;
};

// Sets an output signal.
class OutputEntity : public VirtualEntity {
public:
    explicit OutputEntity(const std::string& name = std::string());
    OutputEntity(const OutputEntity& other) = default;
    OutputEntity& operator=(const OutputEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    const OutputParam& getOutputParam() const { return m_param; }
    void changeOutputParam(const OutputParam& param);

protected:
    void copyContent(const ShapeEntity& other) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    OutputParam m_param;
};
