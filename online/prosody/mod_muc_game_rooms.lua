-- Game rooms on a prosody 0.12 multi-user chat component: a member limit in the room configuration,
-- the owner handed to the longest-present member when the owner leaves, and the owner named in the
-- room information that searchers read. Load it on the component: modules_enabled = { "muc_game_rooms" }.
local st = require "util.stanza";

local limit_field = "muc#roomconfig_maxusers";
local owner_field = "muc#roominfo_owner";

local function member_limit(room)
	return room._data.game_member_limit or 0;
end

local function occupant_count(room)
	local count = 0;
	for _ in room:each_occupant() do
		count = count + 1;
	end
	return count;
end

local function current_owner(room)
	for jid in room:each_affiliation("owner") do
		return jid;
	end
end

module:hook("muc-config-form", function(event)
	table.insert(event.form, {
		name = limit_field;
		type = "text-single";
		label = "Maximum number of members (0: no limit)";
		value = tostring(member_limit(event.room));
	});
end, 90);

module:hook("muc-config-submitted/" .. limit_field, function(event)
	local limit = tonumber(event.value);
	if limit and limit >= 0 and limit == math.floor(limit) and limit ~= member_limit(event.room) then
		event.room._data.game_member_limit = limit;
		event.status_codes["104"] = true;
	end
end);

-- A full room refuses further members.
module:hook("muc-occupant-pre-join", function(event)
	local room = event.room;
	local limit = member_limit(room);
	if limit > 0 and occupant_count(room) >= limit then
		event.origin.send(st.error_reply(event.stanza, "cancel", "service-unavailable", "The room is full", room.jid));
		return true;
	end
end, 5);

-- Join order, for the hand-over.
module:hook("muc-occupant-joined", function(event)
	local room = event.room;
	room._data.game_next_join = (room._data.game_next_join or 0) + 1;
	room._data.game_joined = room._data.game_joined or {};
	room._data.game_joined[event.occupant.bare_jid] = room._data.game_next_join;
end);

module:hook("muc-occupant-left", function(event)
	local room = event.room;
	local gone = event.occupant.bare_jid;
	local joined = room._data.game_joined or {};
	joined[gone] = nil;
	if room:get_affiliation(gone) ~= "owner" then
		return;
	end
	local heir, heir_order;
	for _, occupant in room:each_occupant() do
		local order = joined[occupant.bare_jid];
		if occupant.bare_jid ~= gone and order and (not heir_order or order < heir_order) then
			heir, heir_order = occupant.bare_jid, order;
		end
	end
	if heir then
		room:set_affiliation(true, heir, "owner", "The owner left");
		room:set_affiliation(true, gone, "none", "Left the room");
	end
end);

module:hook("muc-disco#info", function(event)
	table.insert(event.form, { name = owner_field; label = "Owner"; type = "jid-single" });
	event.formdata[owner_field] = current_owner(event.room);
end);
