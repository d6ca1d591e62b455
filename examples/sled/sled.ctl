# Frontal sled test: a belted 50th-percentile dummy on a 50 km/h pulse.
# Three tests and, last, one simulation; four channels rated.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.01
D_MAX 0.12
K_V 2
K_G 1
K_P 1
G_V 0.5
G_G 0.25
G_P 0.25
G_1 0.4
G_2 0.6
INT_MIN 0.8
A_THRES 0.03
B_THRES 0.1
A_EVAL 0.05
MIN_NORM 0.05
OUTPUT_FORMAT E
T_MIN/T_MAX automatic automatic
a_0/b_0 0.05 0.5
a_sigma/b_sigma 1.0 2.0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 y y
B_DELTA_END 0.05
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model v1 ; belted, 50 km/h
DES_GLO Frontal sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS

BEGIN LOADCASE
NAM_LC Frontal_sled
DES_LC Belted dummy, 50 km/h frontal sled pulse
WF_LC 1.0
BEGIN DATAFILES
test1.tab mm-kg-ms y 0.0
test2.tab mm-kg-ms y 0.0
test3.tab mm-kg-ms y 0.0
simulation.tab mm-kg-ms y 0.0
END DATAFILES
BEGIN SIGNALS
# name            weight y_norm   t_min     t_max     gv gg gp g1 g2 a0 b0 corridor a_s b_s d_min d_max cfc
11HEAD0000H3ACRA  0.3    extremum automatic automatic x  x  x  x  x  x  x  NOTSPEC  x   x   x     x     A
11CHST0000H3DSXA  0.3    extremum automatic automatic x  x  x  x  x  x  x  NOTSPEC  x   x   x     x     B
11PELV0000H3ACXA  0.2    extremum automatic automatic x  x  x  x  x  x  x  NOTSPEC  x   x   x     x     A
11SEBE0000B3FO0A  0.2    extremum automatic automatic x  x  x  x  x  x  x  NOTSPEC  x   x   x     x     D
END SIGNALS
END LOADCASE
