// core/base/unEvent.h
#pragma once
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// A typed notification of model code: whoever follows a model object subscribes a callback and
// keeps the subscription; the object raises the event at the end of a change. No QObject, so that
// the model stays plain C++ and testable without an event loop.
//
// Callbacks run synchronously, in the order they subscribed. A callback may subscribe or drop
// subscriptions while the event is raised: a dropped one is not called any more, a new one is
// called from the next raise on. Whatever a callback raises passes on to the one who raised the
// event; the callbacks after it are not called then.

// Keeps one callback subscribed; dropping or destroying it ends the subscription. It may outlive
// the event it came from.
class TSubscription {
public:
    TSubscription() = default;
    ~TSubscription() { Drop(); }
    TSubscription(TSubscription&& other) noexcept : Slots(std::move(other.Slots)), ID(other.ID) { other.ID = 0; }
    TSubscription& operator=(TSubscription&& other) noexcept {
        if (this != &other) {
            Drop();
            Slots = std::move(other.Slots);
            ID = other.ID;
            other.ID = 0;
        }
        return *this;
    }
    TSubscription(const TSubscription&) = delete;
    TSubscription& operator=(const TSubscription&) = delete;

    void Drop();
    bool Active() const { return ID != 0 && !Slots.expired(); }

    // The event's side: what a subscription drops itself from.
    class TSlots {
    public:
        virtual void Remove(quint64 id) = 0;

    protected:
        ~TSlots() = default;
    };

private:
    template <class... TArgs> friend class TEvent;
    TSubscription(std::weak_ptr<TSlots> slots, quint64 id) : Slots(std::move(slots)), ID(id) {}

    std::weak_ptr<TSlots> Slots;
    quint64 ID = 0;
};

inline void TSubscription::Drop() {
    if (const auto slots = Slots.lock(); slots && ID != 0)
        slots->Remove(ID);
    Slots = {};
    ID = 0;
}

template <class... TArgs> class TEvent {
public:
    using THandler = std::function<void(TArgs...)>;

    TEvent() : FSlots(std::make_shared<TList>()) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    [[nodiscard]] TSubscription Subscribe(THandler handler) {
        const quint64 id = ++FSlots->NextID;
        FSlots->Items.push_back({id, std::move(handler)});
        return TSubscription(FSlots, id);
    }

    void Raise(TArgs... args) const {
        // The list lives on while a callback drops the last subscription or the event's owner.
        const std::shared_ptr<TList> slots = FSlots;
        const std::size_t count = slots->Items.size();
        ++slots->Raising;
        try {
            for (std::size_t i = 0; i < count && i < slots->Items.size(); ++i)
                if (slots->Items[i].Handler)
                    slots->Items[i].Handler(args...);
        } catch (...) {
            slots->EndRaise();
            throw;
        }
        slots->EndRaise();
    }

    bool Empty() const {
        for (const auto& s : FSlots->Items)
            if (s.Handler)
                return false;
        return true;
    }

private:
    struct TItem {
        quint64 ID;
        THandler Handler;
    };
    struct TList final : TSubscription::TSlots {
        std::vector<TItem> Items;
        quint64 NextID = 0;
        int Raising = 0;

        void Remove(quint64 id) override {
            for (auto it = Items.begin(); it != Items.end(); ++it)
                if (it->ID == id) {
                    // While raising, the places of the others stay where the loop expects them.
                    if (Raising > 0)
                        it->Handler = nullptr;
                    else
                        Items.erase(it);
                    return;
                }
        }
        void EndRaise() {
            if (--Raising == 0)
                std::erase_if(Items, [](const TItem& s) { return !s.Handler; });
        }
    };

    std::shared_ptr<TList> FSlots;
};
