// The channel library's public face: callback slots, the two entry points,
// the channel listing, the pair check, delivery and release.
#include "channel/diadem.h"

#include <cstring>

#include "channel/diadem_internal.h"

DiademHeader* diadem_header = nullptr;
std::FILE* diadem_file = nullptr;
// Counts the allocated channel records, which the synthetic time channel grows by one;
// diadem_release walks all of these slots, not only channel_count of them.
int diadem_channel_slots = 0;
// Set by the first BLOCK warning of the listing and of the pair check respectively, so each
// warning is given only once while its flag stays set; diadem_release does not clear them.
bool diadem_block_warned_list = false;
bool diadem_block_warned_pair = false;

namespace {

DiademMessageCallback message_callback = nullptr;  // stored only; nothing invokes it
DiademMessageCallback warning_callback = nullptr;
DiademErrorCallback error_callback = nullptr;
DiademBeforeListCallback first_before_list_callback = nullptr;
DiademBeforeListCallback second_before_list_callback = nullptr;
DiademChannelCallback channel_callback = nullptr;
DiademCurveCallback curve_callback = nullptr;

bool is_block_stored(const DiademChannel& channel) {
  // A null storage never counts as BLOCK; any storage text that starts with the five letters does,
  // whatever follows.
  return channel.storage != nullptr && std::strncmp(channel.storage, "BLOCK", 5) == 0;
}

// The time channel of a header without one: the sample index 0, 1, 2, ...
// as long as the longest channel.
void add_synthetic_time_channel() {
  diadem_call_warning("No Time Channel found!!");
  DiademHeader& header = *diadem_header;
  // The synthetic channel is sized to the longest channel, so every channel's values have a time
  // value at each index.
  int longest = 0;
  for (int i = 0; i < header.channel_count; ++i) {
    if (header.channels[i].value_count > longest) longest = header.channels[i].value_count;
  }
  const auto slots = static_cast<std::uint32_t>(diadem_channel_slots);
  // Grows the record array by one slot; the old records keep their places, and the new one is
  // cleared on the next lines before use.
  header.channels = static_cast<DiademChannel*>(
      ReallocateMemory(header.channels, sizeof(DiademChannel), slots + 1, slots, nullptr, 0));
  diadem_channel_slots += 1;
  DiademChannel& time = header.channels[header.channel_count];
  time = DiademChannel{};
  time.value_count = longest;
  time.values = static_cast<double*>(GetMemory(sizeof(double), static_cast<std::uint32_t>(longest), nullptr, 0));
  // For a longest channel of 3 values the time values are 0, 1, 2.
  for (int k = 0; k < longest; ++k) time.values[k] = k;
  // The time index is taken before channel_count grows, so it names the appended record.
  header.time_channel = header.channel_count;
  header.channel_count += 1;
}

// Selections by index name the channel before the pair check; a selection by
// name only once the pair passed.
void deliver(DiademChannel& time, DiademChannel& channel, int index) {
  // The display name becomes the curve name even when the pair check then rejects the channel.
  channel.curve_name = channel.display_name;
  if (diadem_check_curve_pair(&time, &channel) != 0) return;
  if (curve_callback != nullptr) curve_callback(&time, &channel, index);
}

bool same_text(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

void deliver_by_name(DiademChannel& time, const DynString* wanted) {
  const char* name = dstr_text(wanted);
  const int count = diadem_header->channel_count;
  for (int k = 0; k < count; ++k) {
    DiademChannel& channel = diadem_header->channels[k];
    // The display name is tried before the raw name, and only the first channel that matches
    // either is used.
    const char* matched = same_text(name, channel.display_name) ? channel.display_name
                          : same_text(name, channel.name)       ? channel.name
                                                                : nullptr;
    if (matched != nullptr) {
      if (diadem_check_curve_pair(&time, &channel) == 0) {
        channel.curve_name = matched;
        if (curve_callback != nullptr) curve_callback(&time, &channel, k);
      }
      // A match that fails the pair check still ends the search, so a later channel with the same
      // name is never tried.
      return;
    }
  }
  // A header without channels rejects every name silently.
  if (count > 0) {
    ScopedDynString message(dstr_new_format("\"%s\" is an invalid channel name", diadem_text(name)));
    diadem_call_error(message.text());
  }
}

}  // namespace

// Without a warning callback every warning is dropped and reports 0.
int diadem_call_warning(const char* text) { return warning_callback == nullptr ? 0 : warning_callback(text); }

void diadem_call_error(const char* text) {
  if (error_callback != nullptr) error_callback(text);
}

void diadem_set_message_callback(DiademMessageCallback callback) { message_callback = callback; }
void diadem_set_warning_callback(DiademMessageCallback callback) { warning_callback = callback; }
void diadem_set_error_callback(DiademErrorCallback callback) { error_callback = callback; }
void diadem_set_first_before_list_callback(DiademBeforeListCallback callback) { first_before_list_callback = callback; }
void diadem_set_second_before_list_callback(DiademBeforeListCallback callback) {
  second_before_list_callback = callback;
}
void diadem_set_channel_callback(DiademChannelCallback callback) { channel_callback = callback; }
void diadem_set_curve_callback(DiademCurveCallback callback) { curve_callback = callback; }

// Runs both before-list callbacks in order, then reports each channel except the time channel and
// BLOCK ones, by its index into the channel array, the same index a selection by id uses.
void diadem_list_channels() {
  const DiademHeader& header = *diadem_header;
  if (header.time_channel < 0) diadem_call_warning("No Time Channel found!!");
  if (first_before_list_callback != nullptr) first_before_list_callback();
  if (second_before_list_callback != nullptr) second_before_list_callback();
  for (int i = 0; i < header.channel_count; ++i) {
    if (i == header.time_channel) continue;
    const DiademChannel& channel = header.channels[i];
    if (is_block_stored(channel)) {
      if (!diadem_block_warned_list) {
        diadem_call_warning("Curve in BLOCK-Format are not supported, skipping some curves (1)");
        diadem_block_warned_list = true;
      }
      continue;
    }
    if (channel_callback != nullptr) channel_callback(i, channel.display_name);
  }
}

// Returns 1 when either side is BLOCK-stored, otherwise the number of sides without values (0, 1
// or 2), with one error each; both errors name the y channel, so a pair with no data on either
// side gives 2.
int diadem_check_curve_pair(const DiademChannel* x, const DiademChannel* y) {
  if (is_block_stored(*x) || is_block_stored(*y)) {
    if (!diadem_block_warned_pair) {
      diadem_call_warning(is_block_stored(*x) ? "Curve in BLOCK-Format are not supported, skipping some curves (2)"
                                              : "Curve in BLOCK-Format are not supported, skipping some curves (3)");
      diadem_block_warned_pair = true;
    }
    return 1;
  }
  int problems = 0;
  if (x->values == nullptr) {
    ScopedDynString message(dstr_new_format("x-Axis of Curve \"%s\" doesn't contain any data", diadem_text(y->name)));
    diadem_call_error(message.text());
    ++problems;
  }
  if (y->values == nullptr) {
    ScopedDynString message(dstr_new_format("y-Axis of Curve \"%s\" doesn't contain any data", diadem_text(y->name)));
    diadem_call_error(message.text());
    ++problems;
  }
  return problems;
}

void diadem_deliver_curves(const ChannelSelection* selection) {
  // A header without a time channel gets one before the selection is even checked, so a null
  // selection still leaves it added.
  if (diadem_header->time_channel < 0) add_synthetic_time_channel();
  DiademHeader& header = *diadem_header;
  // The reference is taken only after the synthetic channel is added, because adding it
  // reallocates the channel array.
  DiademChannel& time = header.channels[header.time_channel];
  if (selection == nullptr) return;
  // Count -1 in mode 0 delivers every channel but the time channel; any other mode or count
  // combination not matched below delivers nothing.
  if (selection->count == -1 && selection->mode == 0) {
    for (int i = 0; i < header.channel_count; ++i) {
      if (i == header.time_channel) continue;
      deliver(time, header.channels[i], i);
    }
  } else if (selection->mode == 0 && selection->count >= 1 && selection->ids != nullptr) {
    for (int j = 0; j < selection->count; ++j) {
      const int id = selection->ids[j];
      // With 5 channels, ids {2, 7} deliver channel 2 and report id 7 as invalid; the loop goes on
      // after a bad id.
      if (id < 0 || id >= header.channel_count) {
        diadem_call_error("Invalid channel id given");
        continue;
      }
      deliver(time, header.channels[id], id);
    }
  } else if (selection->mode == 1 && selection->count >= 1 && selection->names != nullptr) {
    for (int j = 0; j < selection->count; ++j) deliver_by_name(time, selection->names[j]);
  }
}

void diadem_release_channel(DiademChannel* channel) {
  // Each owned text is freed through its address; curve_name is only cleared, because it points
  // into one of these texts.
  char** texts[] = {&channel->name,         &channel->comment,   &channel->display_name, &channel->unit,
                    &channel->channel_type, &channel->data_file, &channel->storage,      &channel->data_type,
                    &channel->text_215,     &channel->text_230,  &channel->text_231,     &channel->text_232,
                    &channel->text_252,     &channel->text_253};
  for (char** text : texts) FreeMemory(text, nullptr, 0);
  for (char*& text : channel->texts_260) FreeMemory(&text, nullptr, 0);
  for (char*& text : channel->texts_300) FreeMemory(&text, nullptr, 0);
  FreeMemory(&channel->values, nullptr, 0);
  channel->curve_name = nullptr;
}

// Frees the global texts, the two counted lists and then their arrays, every channel slot
// including a synthetic time channel, and finally the channel array and the header itself.
void diadem_release() {
  if (diadem_header == nullptr) return;
  DiademHeader& header = *diadem_header;
  char** texts[] = {&header.directory,  &header.global_1,   &header.global_2,   &header.global_101, &header.global_103,
                    &header.global_104, &header.global_105, &header.global_110, &header.byte_order};
  for (char** text : texts) FreeMemory(text, nullptr, 0);
  // The counts bound the entries freed, so they must match the entries the lists hold.
  for (int i = 0; i < header.global_102_count; ++i) FreeMemory(&header.global_102[i], nullptr, 0);
  for (int i = 0; i < header.global_106_count; ++i) FreeMemory(&header.global_106[i], nullptr, 0);
  FreeMemory(&header.global_102, nullptr, 0);
  FreeMemory(&header.global_106, nullptr, 0);
  for (int i = 0; i < diadem_channel_slots; ++i) diadem_release_channel(&header.channels[i]);
  FreeMemory(&header.channels, nullptr, 0);
  FreeMemory(&diadem_header, nullptr, 0);
  diadem_channel_slots = 0;
}

int diadem_scan_file(const char* path) {
  const int result = diadem_parse_header(path);
  // A failed parse returns its code at once, before listing or release.
  if (result != kDiademOk) return result;
  diadem_list_channels();
  diadem_release();
  return kDiademOk;
}

int diadem_read_file(const char* path, const ChannelSelection* selection) {
  // diadem_read_data parses the header itself, so no separate parse precedes it.
  const int result = diadem_read_data(path);
  if (result != kDiademOk) return result;
  diadem_deliver_curves(selection);
  // The records lent to the curve callback are freed here, right after delivery returns.
  diadem_release();
  return kDiademOk;
}
