/*
 * Plays the host's side of the object model with reference counts the tests can read. An interface
 * pointer is the address of a Record: its table comes first, and its owner leads the static
 * operations back to the object. All faces of an object share one count, and objects outlive their
 * last reference, so LeakReport can list what was not given back and an extra release can be
 * recorded. MakeContext ties the services to a context by delegation, so a service queried through
 * the context counts the reference itself.
 */
#include "tests/object/fake_host.h"

FakeObject::FakeObject(FakeHost& host, std::string name) : host_(host), name_(std::move(name)) {}

const vt_IHqUnknown& FakeObject::Standard() {
    static const vt_IHqUnknown standard = {QueryInterface, AddRef, Release};
    return standard;
}

// Adding to the end of a deque doesn't move its elements, so face pointers handed out earlier stay
// valid. The iid is kept as a pointer and must outlive the object.
void FakeObject::Offer(const HqGuid* iid, const void* table) {
    faces_.push_back(Record{table, this, iid});
}

// A record offered with a null iid matches no given iid; it can only be reached as the first face.
void* FakeObject::Face(const HqGuid* iid) {
    for (Record& face : faces_) {
        if (iid == nullptr || (face.iid != nullptr && *face.iid == *iid)) {
            return &face;
        }
    }
    return nullptr;
}

void FakeObject::Delegate(const HqGuid& iid, FakeObject* to) {
    delegates_[iid] = to;
}

// Refused and unanswered queries count too, and a delegated one counts on both objects.
int FakeObject::Queries(const HqGuid& iid) {
    std::lock_guard<std::mutex> guard(mutex_);
    return queries_[iid];
}

hqresult FakeObject::QueryInterface(void* self, const HqGuid* iid, void** out) {
    FakeObject* object = Of(self);
    *out = nullptr;
    FakeObject* delegate = nullptr;
    {
        // The lock ends before the query is passed on, so two objects' mutexes are never held at
        // once.
        std::lock_guard<std::mutex> guard(object->mutex_);
        ++object->queries_[*iid];
        if (object->refused_.count(*iid) != 0) {
            return ResultNoInterface;
        }
        auto found = object->delegates_.find(*iid);
        if (found != object->delegates_.end()) {
            delegate = found->second;
        }
    }
    if (delegate != nullptr) {
        // The delegate must offer iid itself, since the nested call reads its face. The reference
        // is added to the delegate's count, not to this object's.
        return QueryInterface(delegate->Face(iid), iid, out);
    }
    // IHqUnknown gives the first face whichever face was asked, so an object has one identity to
    // compare.
    void* face = *iid == IID_IHqUnknown ? object->Face(nullptr) : object->Face(iid);
    if (face == nullptr) {
        return ResultNoInterface;
    }
    ++object->refs_;
    *out = face;
    return ResultOk;
}

std::uint32_t FakeObject::AddRef(void* self) {
    return std::uint32_t(++Of(self)->refs_);
}

std::uint32_t FakeObject::Release(void* self) {
    FakeObject* object = Of(self);
    int now = --object->refs_;
    // The count is put back to zero, so an extra release shows up in OverReleases and not as a
    // negative count in LeakReport.
    if (now < 0) {
        ++object->refs_;
        object->host_.NoteOverRelease();
        return 0;
    }
    return std::uint32_t(now);
}

FakeHost::FakeHost() = default;
FakeHost::~FakeHost() = default;

std::vector<std::string> FakeHost::LeakReport() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<std::string> leaks;
    for (auto& object : objects_) {
        if (object->Refs() != 0) {
            leaks.push_back(object->Name() + "=" + std::to_string(object->Refs()));
        }
    }
    return leaks;
}

namespace {

class FakeIdentifiers : public FakeObject {
public:
    explicit FakeIdentifiers(FakeHost& host) : FakeObject(host, "identifiers") {
        static const vt_IHqIdentifierService table = [] {
            auto t = FakeTable<vt_IHqIdentifierService>();
            t.IdentifierFromText = FromText;
            t.HostIdentifier = HostCopy;
            return t;
        }();
        Offer(&IID_IHqIdentifierService, &table);
    }

private:
    // Equal identifiers get the same address, so they can be compared by pointer. The deque keeps
    // earlier addresses valid as it grows, and the lock covers search and insertion together, so
    // two threads can't add the same one twice.
    const HqGuid* Copy(const HqGuid& id) {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const HqGuid& known : copies_) {
            if (known == id) {
                return &known;
            }
        }
        copies_.push_back(id);
        return &copies_.back();
    }
    static hqresult FromText(void* self, const char* text, const HqGuid** id) {
        HqGuid parsed{};
        if (!HqGuidFromText(text, parsed)) {
            return ResultNotFound;
        }
        *id = static_cast<FakeIdentifiers*>(Of(self))->Copy(parsed);
        return ResultOk;
    }
    static hqresult HostCopy(void* self, const HqGuid* id, const HqGuid** hostId) {
        *hostId = static_cast<FakeIdentifiers*>(Of(self))->Copy(*id);
        return ResultOk;
    }

    std::mutex mutex_;
    std::deque<HqGuid> copies_;
};

class FakeLock : public FakeObject {
public:
    explicit FakeLock(FakeHost& host) : FakeObject(host, "lock") {
        static const vt_IHqLock table = [] {
            auto t = FakeTable<vt_IHqLock>();
            t.EnterLock = [](void* self) { static_cast<FakeLock*>(Of(self))->mutex_.lock(); };
            t.LeaveLock = [](void* self) { static_cast<FakeLock*>(Of(self))->mutex_.unlock(); };
            return t;
        }();
        // Offered without an iid, so the lock is reached through Face() or as IHqUnknown. Its
        // mutex is separate from the one FakeObject uses for queries.
        Offer(nullptr, &table);
    }

private:
    std::mutex mutex_;
};

class FakeThreads : public FakeObject {
public:
    explicit FakeThreads(FakeHost& host) : FakeObject(host, "threads"), host_(host) {
        static const vt_IHqThreadService table = [] {
            auto t = FakeTable<vt_IHqThreadService>();
            t.CreateLock = [](void* self, void** lock) -> hqresult {
                FakeHost& h = static_cast<FakeThreads*>(Of(self))->host_;
                // The new lock's first reference passes to the caller; one that is never released
                // appears in LeakReport as lock=1.
                ++h.locksMade;
                *lock = h.Make<FakeLock>()->Face();
                return ResultOk;
            };
            t.IncrementCount = [](void* self, std::int32_t* count) -> std::int32_t {
                ++static_cast<FakeThreads*>(Of(self))->host_.atomicCalls;
                // The counter is the caller's own plain integer, so the atomic builtins work on it
                // in place and answer the new value.
                return __atomic_add_fetch(count, 1, __ATOMIC_SEQ_CST);
            };
            t.DecrementCount = [](void* self, std::int32_t* count) -> std::int32_t {
                ++static_cast<FakeThreads*>(Of(self))->host_.atomicCalls;
                return __atomic_sub_fetch(count, 1, __ATOMIC_SEQ_CST);
            };
            t.Test = [](void*) -> hqresult { return ResultOk; };
            return t;
        }();
        Offer(&IID_IHqThreadService, &table);
    }

private:
    FakeHost& host_;
};

class FakeContext : public FakeObject {
public:
    explicit FakeContext(FakeHost& host) : FakeObject(host, "context") {
        static const vt_IHqUnknown table = FakeObject::Standard();
        // The context has only the standard operations; its services are found through the
        // delegates.
        Offer(nullptr, &table);
    }
};

} // namespace

FakeObject* FakeHost::MakeContext(bool withThreads) {
    FakeObject* context = Make<FakeContext>();
    identifiers = Make<FakeIdentifiers>();
    context->Delegate(IID_IHqIdentifierService, identifiers);
    // Without the service, threads stays null and a query for it on the context ends in
    // ResultNoInterface.
    if (withThreads) {
        threads = Make<FakeThreads>();
        context->Delegate(IID_IHqThreadService, threads);
    }
    // The services' creation references are the host's own; the context holds them.
    HqRelease(identifiers->Face());
    // The release takes the service's count from 1 to 0 while the host keeps it alive, so only
    // references taken later can appear as leaks. The context's own first reference stays with the
    // caller.
    if (threads != nullptr) {
        HqRelease(threads->Face());
    }
    return context;
}
