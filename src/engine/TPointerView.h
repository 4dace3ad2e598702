#pragma once
// Lists that own their objects, and the read-only view that their owners hand out: the view walks,
// indexes and searches the list as plain pointers, so a caller can neither free an object nor take
// it, and the owner stays the one place that frees.
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

template <typename T>
using TOwnedList = std::vector<std::unique_ptr<T>>;

template <typename T>
class TPointerView {
    using Base = typename TOwnedList<T>::const_iterator;

public:
    // Hands out pointers by value: an input iterator to the classic algorithms, random access for
    // distances and indexes.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T*;

        iterator() = default;
        explicit iterator(Base at) : at_(at) {}
        T* operator*() const { return at_->get(); }
        T* operator[](difference_type n) const { return at_[n].get(); }
        iterator& operator++()
        {
            ++at_;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++at_;
            return old;
        }
        iterator& operator--()
        {
            --at_;
            return *this;
        }
        iterator& operator+=(difference_type n)
        {
            at_ += n;
            return *this;
        }
        friend iterator operator+(iterator i, difference_type n) { return i += n; }
        friend iterator operator-(iterator i, difference_type n) { return i += -n; }
        friend difference_type operator-(const iterator& a, const iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const iterator& a, const iterator& b) { return a.at_ == b.at_; }
        friend bool operator<(const iterator& a, const iterator& b) { return a.at_ < b.at_; }

    private:
        Base at_{};
    };

    explicit TPointerView(const TOwnedList<T>& list) : list_(&list) {}

    iterator begin() const { return iterator(list_->begin()); }
    iterator end() const { return iterator(list_->end()); }
    size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }
    T* operator[](size_t index) const { return (*list_)[index].get(); }
    T* front() const { return list_->front().get(); }
    T* back() const { return list_->back().get(); }

private:
    const TOwnedList<T>* list_;
};
