/*
 * Provides growable arrays of 32-bit integers, doubles and untyped pointers, each a header holding
 * data, count and capacity, all allocated from the channel allocator. The three families forward
 * to one set of templates, so they behave alike apart from the element type. Each entry point
 * accepts a null array, answering 0, null or a zero value instead of failing. Pushing onto a full
 * array doubles its capacity through ReallocateMemory, which can move the data; iterators detect
 * that by checking their cursor's address against the current data on each step. An iterator from
 * the iter functions must go through iter_begin before use.
 */
#include "channel/arrays.h"

#include <cstdint>

#include "channel/allocator.h"

namespace {

// Capacity used by the *_new_default functions.
constexpr std::uint32_t kDefaultCapacity = 16;

// The three families share one implementation; only the element type differs.
template <class Array, class T>
Array* array_new(std::uint32_t capacity) {
  // A zero request is raised to 1 so that GetMemory, which returns null for zero bytes, yields a
  // data block.
  if (capacity == 0) capacity = 1;
  // GetMemory zero-fills the header and ends the process on failure rather than returning null.
  auto* array = static_cast<Array*>(GetMemory(sizeof(Array), 1, nullptr, 0));
  array->data = static_cast<T*>(GetMemory(sizeof(T), capacity, nullptr, 0));
  if (array->data == nullptr) {
    FreeMemory(&array, nullptr, 0);
    return nullptr;
  }
  array->count = 0;
  array->capacity = capacity;
  return array;
}

template <class Array, class T>
Array* array_from_values(const T* values, std::uint32_t n) {
  if (values == nullptr) return nullptr;
  // The capacity equals n (at least 1), so the first push onto a nonempty result already
  // reallocates.
  Array* array = array_new<Array, T>(n);
  if (array == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < n; ++i) array->data[i] = values[i];
  array->count = n;
  return array;
}

template <class Array, class T>
Array* array_copy(const Array* source) {
  if (source == nullptr) return nullptr;
  // Copies only the used elements; the copy's capacity is the source's count, not its capacity.
  return array_from_values<Array, T>(source->data, source->count);
}

template <class Array, class T>
Array* array_fill(std::uint32_t n, T v) {
  Array* array = array_new<Array, T>(n);
  if (array == nullptr) return nullptr;
  // The loop runs to the capacity array_new chose, and every slot it fills is counted.
  for (std::uint32_t i = 0; i < array->capacity; ++i) array->data[i] = v;
  array->count = array->capacity;
  return array;
}

template <class Array>
void array_free(Array** array) {
  if (array == nullptr || *array == nullptr) return;
  // The data goes first because its pointer is read from the header; FreeMemory then sets *array
  // to null.
  FreeMemory(&(*array)->data, nullptr, 0);
  FreeMemory(array, nullptr, 0);
}

template <class Array, class T>
int array_push(Array* array, T v) {
  if (array == nullptr) return 0;
  // Growth doubles: a full array of 16 becomes 32, then 64; the old capacity passed as the old
  // count makes ReallocateMemory zero-fill the new slots.
  if (array->count >= array->capacity) {
    // A capacity that cannot double within 32 bits cannot grow.
    if (array->capacity > 0x7FFFFFFFu) return 0;
    const std::uint32_t capacity = array->capacity == 0 ? 1 : array->capacity * 2;
    void* data = ReallocateMemory(array->data, sizeof(T), capacity, array->capacity, nullptr, 0);
    if (data == nullptr) return 0;
    array->data = static_cast<T*>(data);
    array->capacity = capacity;
  }
  array->data[array->count] = v;
  array->count += 1;
  return 1;
}

template <class Array, class T>
T array_get(const Array* array, std::uint32_t index) {
  // Out of range or null gives T{}, that is 0, 0.0 or null, which cannot be told apart from a
  // stored zero.
  if (array == nullptr || index >= array->count) return T{};
  return array->data[index];
}

template <class Array, class T>
void array_set(Array* array, std::uint32_t index, T v) {
  // Only existing elements can be overwritten; an index at or past count is ignored, so set never
  // extends the array.
  if (array == nullptr || index >= array->count) return;
  array->data[index] = v;
}

template <class Array, class T>
int array_contains(const Array* array, T v) {
  if (array == nullptr) return 0;
  for (std::uint32_t i = 0; i < array->count; ++i) {
    // Plain == comparison: for doubles a NaN is never found and 0.0 matches -0.0; pointers compare
    // by address.
    if (array->data[i] == v) return 1;
  }
  return 0;
}

template <class Array, class T>
ArrayIterator* iter_begin(ArrayIterator* it) {
  if (it == nullptr) return nullptr;
  const auto* array = static_cast<const Array*>(it->array);
  // On an empty array the cursor points at the data, yet iter_valid reports 0 because offset 0 is
  // not below a count of 0.
  it->cursor = array == nullptr ? nullptr : array->data;
  return it;
}

// The cursor is compared as an address, so an iterator left behind by a push
// that moved the data reads as finished instead of reading freed memory.
template <class Array, class T>
int iter_valid(const ArrayIterator* it) {
  if (it == nullptr || it->array == nullptr || it->cursor == nullptr) return 0;
  const auto* array = static_cast<const Array*>(it->array);
  if (array->data == nullptr) return 0;
  // Example for doubles: a cursor at data + 3 has offset 24, which divides by 8 into index 3,
  // valid while count exceeds 3.
  const auto begin = reinterpret_cast<std::uintptr_t>(array->data);
  const auto cursor = reinterpret_cast<std::uintptr_t>(it->cursor);
  if (cursor < begin) return 0;
  const std::uintptr_t offset = cursor - begin;
  return offset % sizeof(T) == 0 && offset / sizeof(T) < array->count ? 1 : 0;
}

template <class Array, class T>
ArrayIterator* iter_next(ArrayIterator* it) {
  // A cursor that is no longer valid is left where it is, so a finished iterator stays finished.
  if (iter_valid<Array, T>(it) == 1) it->cursor = static_cast<const T*>(it->cursor) + 1;
  return it;
}

template <class Array, class T>
T iter_value(const ArrayIterator* it) {
  // Each read checks validity again, so a stale cursor yields T{} instead of being dereferenced.
  if (iter_valid<Array, T>(it) == 0) return T{};
  return *static_cast<const T*>(it->cursor);
}

}  // namespace

IntArray* intarray_new(std::uint32_t capacity) { return array_new<IntArray, std::int32_t>(capacity); }
IntArray* intarray_new_default() { return intarray_new(kDefaultCapacity); }
IntArray* intarray_copy(const IntArray* array) { return array_copy<IntArray, std::int32_t>(array); }
IntArray* intarray_from_values(const std::int32_t* values, std::uint32_t n) {
  return array_from_values<IntArray, std::int32_t>(values, n);
}
IntArray* intarray_fill(std::uint32_t n, std::int32_t v) { return array_fill<IntArray, std::int32_t>(n, v); }
void intarray_free(IntArray** array) { array_free(array); }
int intarray_push(IntArray* array, std::int32_t v) { return array_push<IntArray, std::int32_t>(array, v); }
std::int32_t intarray_get(const IntArray* array, std::uint32_t index) {
  return array_get<IntArray, std::int32_t>(array, index);
}
void intarray_set(IntArray* array, std::uint32_t index, std::int32_t v) {
  array_set<IntArray, std::int32_t>(array, index, v);
}
int intarray_contains(const IntArray* array, std::int32_t v) {
  return array_contains<IntArray, std::int32_t>(array, v);
}
std::uint32_t intarray_count(const IntArray* array) { return array == nullptr ? 0 : array->count; }
std::uint32_t intarray_capacity(const IntArray* array) { return array == nullptr ? 0 : array->capacity; }
std::int32_t* intarray_data(const IntArray* array) { return array == nullptr ? nullptr : array->data; }
// The cursor starts null, so iter_valid reports 0 until iter_begin sets it to the data.
ArrayIterator intarray_iter(const IntArray* array) { return ArrayIterator{array, nullptr}; }
ArrayIterator* intarray_iter_begin(ArrayIterator* it) { return iter_begin<IntArray, std::int32_t>(it); }
int intarray_iter_valid(const ArrayIterator* it) { return iter_valid<IntArray, std::int32_t>(it); }
ArrayIterator* intarray_iter_next(ArrayIterator* it) { return iter_next<IntArray, std::int32_t>(it); }
std::int32_t intarray_iter_value(const ArrayIterator* it) { return iter_value<IntArray, std::int32_t>(it); }

DoubleArray* dblarray_new(std::uint32_t capacity) { return array_new<DoubleArray, double>(capacity); }
DoubleArray* dblarray_new_default() { return dblarray_new(kDefaultCapacity); }
DoubleArray* dblarray_copy(const DoubleArray* array) { return array_copy<DoubleArray, double>(array); }
DoubleArray* dblarray_from_values(const double* values, std::uint32_t n) {
  return array_from_values<DoubleArray, double>(values, n);
}
DoubleArray* dblarray_fill(std::uint32_t n, double v) { return array_fill<DoubleArray, double>(n, v); }
void dblarray_free(DoubleArray** array) { array_free(array); }
int dblarray_push(DoubleArray* array, double v) { return array_push<DoubleArray, double>(array, v); }
double dblarray_get(const DoubleArray* array, std::uint32_t index) {
  return array_get<DoubleArray, double>(array, index);
}
void dblarray_set(DoubleArray* array, std::uint32_t index, double v) {
  array_set<DoubleArray, double>(array, index, v);
}
int dblarray_contains(const DoubleArray* array, double v) { return array_contains<DoubleArray, double>(array, v); }
std::uint32_t dblarray_count(const DoubleArray* array) { return array == nullptr ? 0 : array->count; }
std::uint32_t dblarray_capacity(const DoubleArray* array) { return array == nullptr ? 0 : array->capacity; }
double* dblarray_data(const DoubleArray* array) { return array == nullptr ? nullptr : array->data; }
ArrayIterator dblarray_iter(const DoubleArray* array) { return ArrayIterator{array, nullptr}; }
ArrayIterator* dblarray_iter_begin(ArrayIterator* it) { return iter_begin<DoubleArray, double>(it); }
int dblarray_iter_valid(const ArrayIterator* it) { return iter_valid<DoubleArray, double>(it); }
ArrayIterator* dblarray_iter_next(ArrayIterator* it) { return iter_next<DoubleArray, double>(it); }
double dblarray_iter_value(const ArrayIterator* it) { return iter_value<DoubleArray, double>(it); }

PtrArray* ptrarray_new(std::uint32_t capacity) { return array_new<PtrArray, void*>(capacity); }
PtrArray* ptrarray_new_default() { return ptrarray_new(kDefaultCapacity); }
// The same pointer lands in every slot, so ptrarray_free_with would pass it to the destructor once
// per slot.
PtrArray* ptrarray_fill(std::uint32_t n, void* v) { return array_fill<PtrArray, void*>(n, v); }
void ptrarray_free(PtrArray** array) { array_free(array); }
// Each element reaches the destructor as the address of a local copy, so a destructor that nulls
// its argument leaves the slot as it was; all elements are handled before array_free releases the
// slots and the header.
void ptrarray_free_with(PtrArray** array, PtrElementDestructor destructor) {
  if (array == nullptr || *array == nullptr) return;
  if (destructor != nullptr) {
    for (std::uint32_t i = 0; i < (*array)->count; ++i) {
      void* element = (*array)->data[i];
      destructor(&element);
    }
  }
  array_free(array);
}
int ptrarray_push(PtrArray* array, void* v) { return array_push<PtrArray, void*>(array, v); }
void* ptrarray_get(const PtrArray* array, std::uint32_t index) { return array_get<PtrArray, void*>(array, index); }
void ptrarray_set(PtrArray* array, std::uint32_t index, void* v) { array_set<PtrArray, void*>(array, index, v); }
// Instantiated with const void* so that a const pointer can be searched; the stored void* values
// compare by address.
int ptrarray_contains(const PtrArray* array, const void* v) { return array_contains<PtrArray, const void*>(array, v); }
std::uint32_t ptrarray_count(const PtrArray* array) { return array == nullptr ? 0 : array->count; }
std::uint32_t ptrarray_capacity(const PtrArray* array) { return array == nullptr ? 0 : array->capacity; }
void** ptrarray_data(const PtrArray* array) { return array == nullptr ? nullptr : array->data; }
ArrayIterator ptrarray_iter(const PtrArray* array) { return ArrayIterator{array, nullptr}; }
ArrayIterator* ptrarray_iter_begin(ArrayIterator* it) { return iter_begin<PtrArray, void*>(it); }
int ptrarray_iter_valid(const ArrayIterator* it) { return iter_valid<PtrArray, void*>(it); }
ArrayIterator* ptrarray_iter_next(ArrayIterator* it) { return iter_next<PtrArray, void*>(it); }
void* ptrarray_iter_value(const ArrayIterator* it) { return iter_value<PtrArray, void*>(it); }
