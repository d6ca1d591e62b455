// Growable arrays of the channel library: 32-bit integers, doubles and
// pointers, each with a forward iterator. Memory comes from the library's
// allocator. Operations on an absent array (null pointer) do nothing and
// return 0, 0.0 or null.
#pragma once

#include <cstdint>

struct IntArray {
  std::int32_t* data;      // elements from count to capacity - 1 are zero
  std::uint32_t count;     // elements in use
  std::uint32_t capacity;  // never 0; doubled when a push finds the array full
};

struct DoubleArray {
  double* data;
  std::uint32_t count;
  std::uint32_t capacity;
};

struct PtrArray {
  void** data;
  std::uint32_t count;
  std::uint32_t capacity;
};

// Walks one array: the array and the address of the current element (null
// until the walk begins). A walk must not be mixed with pushes on the array.
struct ArrayIterator {
  const void* array;
  const void* cursor;
};

using PtrElementDestructor = void (*)(void** element);

IntArray* intarray_new(std::uint32_t capacity);
IntArray* intarray_new_default();
IntArray* intarray_copy(const IntArray* array);
IntArray* intarray_from_values(const std::int32_t* values, std::uint32_t n);
IntArray* intarray_fill(std::uint32_t n, std::int32_t v);
void intarray_free(IntArray** array);
int intarray_push(IntArray* array, std::int32_t v);
std::int32_t intarray_get(const IntArray* array, std::uint32_t index);
void intarray_set(IntArray* array, std::uint32_t index, std::int32_t v);
int intarray_contains(const IntArray* array, std::int32_t v);
std::uint32_t intarray_count(const IntArray* array);
std::uint32_t intarray_capacity(const IntArray* array);
std::int32_t* intarray_data(const IntArray* array);
ArrayIterator intarray_iter(const IntArray* array);
ArrayIterator* intarray_iter_begin(ArrayIterator* it);
int intarray_iter_valid(const ArrayIterator* it);
ArrayIterator* intarray_iter_next(ArrayIterator* it);
std::int32_t intarray_iter_value(const ArrayIterator* it);

DoubleArray* dblarray_new(std::uint32_t capacity);
DoubleArray* dblarray_new_default();
DoubleArray* dblarray_copy(const DoubleArray* array);
DoubleArray* dblarray_from_values(const double* values, std::uint32_t n);
DoubleArray* dblarray_fill(std::uint32_t n, double v);
void dblarray_free(DoubleArray** array);
int dblarray_push(DoubleArray* array, double v);
double dblarray_get(const DoubleArray* array, std::uint32_t index);
void dblarray_set(DoubleArray* array, std::uint32_t index, double v);
int dblarray_contains(const DoubleArray* array, double v);
std::uint32_t dblarray_count(const DoubleArray* array);
std::uint32_t dblarray_capacity(const DoubleArray* array);
double* dblarray_data(const DoubleArray* array);
ArrayIterator dblarray_iter(const DoubleArray* array);
ArrayIterator* dblarray_iter_begin(ArrayIterator* it);
int dblarray_iter_valid(const ArrayIterator* it);
ArrayIterator* dblarray_iter_next(ArrayIterator* it);
double dblarray_iter_value(const ArrayIterator* it);

PtrArray* ptrarray_new(std::uint32_t capacity);
PtrArray* ptrarray_new_default();
PtrArray* ptrarray_fill(std::uint32_t n, void* v);
void ptrarray_free(PtrArray** array);
// Calls `destructor` with the address of a copy of each element pointer, in
// order, then frees the array.
void ptrarray_free_with(PtrArray** array, PtrElementDestructor destructor);
int ptrarray_push(PtrArray* array, void* v);
void* ptrarray_get(const PtrArray* array, std::uint32_t index);
void ptrarray_set(PtrArray* array, std::uint32_t index, void* v);
int ptrarray_contains(const PtrArray* array, const void* v);
std::uint32_t ptrarray_count(const PtrArray* array);
std::uint32_t ptrarray_capacity(const PtrArray* array);
void** ptrarray_data(const PtrArray* array);
ArrayIterator ptrarray_iter(const PtrArray* array);
ArrayIterator* ptrarray_iter_begin(ArrayIterator* it);
int ptrarray_iter_valid(const ArrayIterator* it);
ArrayIterator* ptrarray_iter_next(ArrayIterator* it);
void* ptrarray_iter_value(const ArrayIterator* it);
